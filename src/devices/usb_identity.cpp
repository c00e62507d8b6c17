#include "devices/usb_identity.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "common/text_forms.h"
#include "common/unicode.h"
#include "devices/torvu.h"
#include "devices/usb_identity_internal.h"

namespace kvr::usb_identity {

namespace {

constexpr std::size_t UID_WORD_DIGITS = 8;
constexpr std::size_t BOARD_ID_LENGTH = 2 * UID_WORD_DIGITS + 1;  // "xxxxxxxx-xxxxxxxx"
constexpr std::size_t SHORT_ID_LENGTH = 4;

bool is_ascii_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool hex_run(std::string_view text, std::size_t from, std::size_t count) {
    if (text.size() < from + count) return false;
    return std::all_of(text.begin() + from, text.begin() + from + count, is_ascii_hex);
}

// Decimal digits as the name patterns mean them (Unicode, Python's \d).
bool is_digit(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER; }

template <class Map>
const std::string* lookup(const Map& map, const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

}  // namespace

std::optional<std::string> stable_uid(std::optional<std::string_view> iserial) {
    if (!iserial || iserial->empty()) return std::nullopt;
    const std::string text = text_forms::strip(*iserial);
    const bool shaped = hex_run(text, 0, UID_WORD_DIGITS) && text.size() >= BOARD_ID_LENGTH &&
                        text[UID_WORD_DIGITS] == '-' && hex_run(text, UID_WORD_DIGITS + 1, UID_WORD_DIGITS) &&
                        (text.size() == BOARD_ID_LENGTH || text[BOARD_ID_LENGTH] == '-');
    if (!shaped) return std::nullopt;
    return text_forms::ascii_lower(std::string_view(text).substr(0, BOARD_ID_LENGTH));
}

std::optional<std::string> short_board_id(std::optional<std::string_view> uid_or_iserial) {
    auto uid = stable_uid(uid_or_iserial);
    if (!uid) return std::nullopt;
    return uid->substr(uid->size() - SHORT_ID_LENGTH);
}

namespace detail {

std::string normalize_name(std::string_view name) {
    return unicode::casefold(text_forms::strip(name));  // full folding: "ß" -> "ss"
}

std::string strip_num_prefix(std::string_view name) {
    const std::u32string text = unicode::decode_utf8(name);
    std::size_t i = 0;
    while (i < text.size() && is_digit(text[i])) ++i;
    if (i == 0 || i >= text.size() || text[i] != U'-') return std::string(name);
    ++i;
    while (i < text.size() && unicode::is_python_space(text[i])) ++i;
    return unicode::encode_utf8(std::u32string_view(text).substr(i));
}

std::string strip_pin_suffix(std::string_view name) {
    const std::u32string text = unicode::decode_utf8(name);
    // The pattern's "$" also matches before one final line feed, which then stays.
    std::size_t end = text.size();
    if (end > 0 && text[end - 1] == U'\n') --end;
    if (end == 0 || text[end - 1] != U')') return std::string(name);
    std::size_t open = end - 1;
    while (open > 0 && text[open - 1] != U'(' && text[open - 1] != U')') --open;
    if (open == 0 || text[open - 1] != U'(') return std::string(name);  // nested or unopened: stays
    std::size_t start = open - 1;
    if (start == 0 || !unicode::is_python_space(text[start - 1])) return std::string(name);
    while (start > 0 && unicode::is_python_space(text[start - 1])) --start;
    return unicode::encode_utf8(text.substr(0, start) + text.substr(end));
}

std::optional<std::string> win_lookup(const NameMap& name_map, std::string_view pa_name) {
    if (name_map.empty()) return std::nullopt;
    const std::string n = normalize_name(pa_name);
    const std::string without_pin = strip_pin_suffix(n);
    std::vector<std::string> variants;
    for (std::string variant : {n, strip_num_prefix(n), without_pin, strip_num_prefix(without_pin)}) {
        if (std::find(variants.begin(), variants.end(), variant) == variants.end())
            variants.push_back(std::move(variant));
    }
    std::unordered_map<std::string, std::string> exact(name_map.begin(), name_map.end());
    for (const auto& variant : variants) {
        if (const auto* uid = lookup(exact, variant)) return *uid;
    }
    // Keys without their number prefix; a stripped key claimed by two boards stays unusable.
    std::unordered_map<std::string, std::string> stripped;
    std::unordered_set<std::string> unusable;
    for (const auto& [key, uid] : name_map) {
        std::string bare = strip_num_prefix(key);
        if (unusable.count(bare)) continue;
        const auto [entry, inserted] = stripped.emplace(bare, uid);
        if (!inserted && entry->second != uid) {
            stripped.erase(entry);
            unusable.insert(std::move(bare));
        }
    }
    for (const auto& variant : variants) {
        if (const auto* uid = lookup(stripped, variant)) return *uid;
    }
    return std::nullopt;
}

std::optional<std::string> win_positional(const std::vector<std::string>& ks_order,
                                          const std::vector<std::string>& uids, std::optional<long long> ordinal,
                                          std::optional<long long> total) {
    if (!ordinal || !total) return std::nullopt;
    const auto count = static_cast<long long>(ks_order.size());
    if (count != *total || ks_order.size() != uids.size()) return std::nullopt;
    const std::unordered_set<std::string> seen_audio(ks_order.begin(), ks_order.end());
    const std::unordered_set<std::string> seen_console(uids.begin(), uids.end());
    if (seen_audio != seen_console) return std::nullopt;
    if (*ordinal < 0 || *ordinal >= count) return std::nullopt;
    return ks_order[static_cast<std::size_t>(*ordinal)];
}

std::optional<std::string> resolve_board_id(const std::vector<std::string>& uids, const Tier& name_tier,
                                            const Tier& positional_tier) noexcept {
    try {
        if (uids.size() == 1) return uids.front();
        auto uid = name_tier();
        if (!uid) uid = positional_tier();
        // A result that contradicts the serial-console side is dropped; with no console seen it stands.
        if (uid && !uids.empty() && std::find(uids.begin(), uids.end(), *uid) == uids.end()) return std::nullopt;
        return uid;
    } catch (...) {
        return std::nullopt;
    }
}

BoardSnapshot snapshot(const serial::PortLister& lister, const std::function<AudioMaps()>& audio_maps) noexcept {
    std::vector<std::string> uids;
    try {
        for (const auto& port : lister()) {
            if (port.vid != torvu::TORVU_VID || port.pid != torvu::TORVU_PID || !port.serial_number) continue;
            if (auto uid = stable_uid(*port.serial_number)) uids.push_back(std::move(*uid));
        }
    } catch (...) {
        uids.clear();
    }
    std::sort(uids.begin(), uids.end());
    uids.erase(std::unique(uids.begin(), uids.end()), uids.end());
    AudioMaps maps;
    try {
        maps = audio_maps();
    } catch (...) {
        maps = AudioMaps{};
    }
    try {
        return BoardSnapshot(std::move(uids), std::move(maps.name_map), std::move(maps.ks_order));
    } catch (...) {
        return BoardSnapshot({});
    }
}

}  // namespace detail

BoardSnapshot::BoardSnapshot(std::vector<std::string> uids, std::optional<NameMap> name_map,
                             std::optional<std::vector<std::string>> ks_order)
    : uids_(std::move(uids)),
      name_map_(name_map ? std::move(*name_map) : NameMap{}),
      ks_order_(ks_order ? std::move(*ks_order) : std::vector<std::string>{}) {}

std::optional<std::string> BoardSnapshot::board_id_for(std::string_view pa_name, std::string_view /*hostapi_name*/,
                                                       std::optional<long long> wdmks_ordinal,
                                                       std::optional<long long> wdmks_total) const noexcept {
    try {
        return detail::resolve_board_id(
            uids_, [&] { return detail::win_lookup(name_map_, pa_name); },
            [&] { return detail::win_positional(ks_order_, uids_, wdmks_ordinal, wdmks_total); });
    } catch (...) {
        return std::nullopt;
    }
}

BoardSnapshot snapshot() {
    return detail::snapshot(serial::list_ports, [] { return detail::windows_audio_maps(); });
}

}  // namespace kvr::usb_identity
