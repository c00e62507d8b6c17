#include "calibrator/record/kit_channel_presets.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kvr::calibrator {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

long long parse_item(std::string_view item) {
    const std::string_view digits = trimmed(item);
    long long value = 0;
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    if (!digits.empty() && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    if (digits.empty() || error != std::errc() || end != last) {
        throw InvalidValueError("invalid channel number '" + std::string(item) + "' in --channels");
    }
    return value;
}

std::vector<long long> parse_list(std::string_view text) {
    std::vector<long long> values;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        values.push_back(parse_item(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return values;
}

std::string normalised(std::string_view kit) {
    std::string key(kit);
    for (char& c : key) {
        if (c == ' ' || c == '-') {
            c = '_';
        } else {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return key;
}

}  // namespace

const std::vector<KitRow>& KITS() {
    static const std::vector<KitRow> rows = {
        {"corvane", {}, 6, "boom headset, 3 x (omni+gradient); all 6 columns"},
        {"corvane_long_boom", {0, 1}, 6, "long boom W/Y pair"},
        {"corvane_short_boom", {2, 3}, 6, "short boom W/Y pair"},
        {"corvane_boomless", {4, 5}, 6, "boomless W/Y pair"},
        {"pellavine", {0, 1, 2, 3}, 4, "XYZ + omni pendant"},
        {"lisktor", {}, 6, "shotgun, 3 x (omni+gradient)"},
        {"orv", {0, 1, 2}, 3, "tabletop, 4Y + 2 omni"},
        {"nimbrel", {}, 8, "smart glasses, all 8 columns"},
        {"nimbrel_nose", {0, 1}, 8, "nose bridge omni+Z"},
        {"nimbrel_left", {2, 4}, 8, "left temple omni+Z"},
        {"nimbrel_right", {5, 7}, 8, "right temple omni+Z"},
        {"nimbrel_temples", {2, 4, 5, 7}, 8, "left + right temples, 4 mics"},
        {"nimbrel_nose_left", {0, 1, 2, 4}, 8, "nose bridge + left temple"},
        {"nimbrel_nose_right", {0, 1, 5, 7}, 8, "nose bridge + right temple"},
        {"tembrel", {0, 1}, 2, "module Vantrel, omni+gradient"},
        {"ebrel", {0, 1}, 2, "ebrel pair"},
        {"halvek", {}, 8, "ostrel, 4 cardioid pairs"},
        {"auto", {}, std::nullopt, "use every channel the file has"},
    };
    return rows;
}

std::string printed_list(const std::vector<long long>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(values[i]);
    }
    return text + "]";
}

KitSelection resolve(const std::optional<std::string>& kit, const std::optional<std::string>& explicit_list,
                     long long n_file) {
    if (explicit_list && !explicit_list->empty()) {
        std::vector<long long> channels = parse_list(*explicit_list);
        std::vector<long long> bad;
        // A negative column is refused like one past the end: neither names a column of the recording.
        std::copy_if(channels.begin(), channels.end(), std::back_inserter(bad),
                     [&](long long c) { return c < 0 || c >= n_file; });
        if (!bad.empty()) {
            throw KitUsageError("--channels asks for " + printed_list(bad) + " but the file has " +
                                std::to_string(n_file));
        }
        std::string note = "channels " + printed_list(channels) + " (explicit)";
        return {std::move(channels), std::move(note)};
    }
    if (!kit || kit->empty() || *kit == "auto") {
        return {std::nullopt, "all " + std::to_string(n_file) + " channels (auto-vetted)"};
    }
    const std::string key = normalised(*kit);
    const auto& rows = KITS();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const KitRow& r) { return r.key == key; });
    if (row == rows.end()) {
        std::vector<std::string> keys;
        for (const KitRow& r : rows) keys.emplace_back(r.key);
        std::sort(keys.begin(), keys.end());
        std::string known;
        for (const std::string& k : keys) known += (known.empty() ? "" : ", ") + k;
        throw KitUsageError("unknown kit '" + *kit + "'; known: " + known);
    }
    if (row->n && n_file < *row->n) {
        throw KitUsageError("kit '" + *kit + "' expects " + std::to_string(*row->n) + " channels, the file has " +
                            std::to_string(n_file));
    }
    std::string note = *kit + ": " + std::string(row->note);
    if (row->ch.empty()) {
        return {std::nullopt, note + ", all channels"};
    }
    return {row->ch, note + ", channels " + printed_list(row->ch)};
}

}  // namespace kvr::calibrator
