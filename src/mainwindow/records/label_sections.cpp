#include "mainwindow/records/label_sections.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <system_error>

#include "common/capped_read.h"
#include "common/text_forms.h"
#include "common/unicode.h"
#include "mainwindow/records/label_sections_internal.h"
#include "samples/sample_library.h"

namespace kvr::gui {

namespace fs = std::filesystem;

namespace {

// A float field as Python's float() reads it: blanks around, an optional sign, decimal or exponent forms,
// "inf", "infinity" and "nan" in any case.
std::optional<double> parse_seconds(std::string_view field) {
    std::string text = text_forms::strip(field);
    std::string_view view = text;
    bool negative = false;
    if (!view.empty() && (view.front() == '+' || view.front() == '-')) {
        negative = view.front() == '-';
        view.remove_prefix(1);
    }
    if (view.empty() || view.front() == '+' || view.front() == '-') return std::nullopt;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != view.data() + view.size()) return std::nullopt;
    return negative ? -value : value;
}

// The first three tab-separated fields of a line; fewer when it has fewer.
std::vector<std::string_view> first_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    while (fields.size() < 3) {
        const std::size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
        if (tab == std::string_view::npos) break;
        from = tab + 1;
    }
    return fields;
}

// Calls `take` with each line ended by LF, CRLF or CR, without its end, in order, until it returns false.
template <typename Take>
void for_each_line(std::string_view text, Take take) {
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t stop = text.find_first_of("\r\n", from);
        if (stop == std::string_view::npos) {
            take(text.substr(from));
            return;
        }
        if (!take(text.substr(from, stop - from))) return;
        from = stop + (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n' ? 2 : 1);
    }
}

bool is_alnum(char32_t c) { return QChar::isLetterOrNumber(c); }

constexpr std::u32string_view CLEANABLE = U" \t-:_/(";

std::u32string rstrip_space(std::u32string s) {
    while (!s.empty() && unicode::is_python_space(s.back())) s.pop_back();
    return s;
}

// The first "snr", blanks, "=", blanks and a run of decimal digits; 0 when absent. Saturates instead of
// overflowing on an absurdly long run of digits.
std::int64_t snr_of(std::string_view lowered) {
    for (std::size_t at = lowered.find("snr"); at != std::string_view::npos; at = lowered.find("snr", at + 1)) {
        std::size_t i = at + 3;
        const auto skip_blanks = [&] {
            while (i < lowered.size()) {
                const unicode::Decoded d = unicode::decode_at(lowered, i);
                if (d.code_point < 0 || !unicode::is_python_space(static_cast<char32_t>(d.code_point))) break;
                i += d.length;
            }
        };
        skip_blanks();
        if (i >= lowered.size() || lowered[i] != '=') continue;
        ++i;
        skip_blanks();
        if (i >= lowered.size() || lowered[i] < '0' || lowered[i] > '9') continue;
        std::int64_t value = 0;
        constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
        for (; i < lowered.size() && lowered[i] >= '0' && lowered[i] <= '9'; ++i)
            value = value > (MAX - (lowered[i] - '0')) / 10 ? MAX : value * 10 + (lowered[i] - '0');
        return value;
    }
    return 0;
}

std::string too_many_labels_text(std::size_t most) {
    return "the label file holds more than " + std::to_string(most) + " labels";
}

std::string decode_error_text(std::string_view text) {
    const auto bad = unicode::first_invalid(text);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "'utf-8' codec can't decode byte 0x%02x in position %zu",
                  static_cast<unsigned>(static_cast<unsigned char>(text[bad->position])), bad->position);
    return buffer;
}

}  // namespace

TooManyLabelsError::TooManyLabelsError(std::size_t most) : UserError(too_many_labels_text(most)) {}

std::string _label_file_path_for(const std::string& wav_path, const std::string& suffix) {
    const fs::path wav(wav_path);
    std::string stem = fs::path(sample_library::strip_hash_token(wav.filename().string())).stem().string();
    if (stem.ends_with("_dut")) stem.resize(stem.size() - 4);
    const std::string sidecar = stem + suffix;
    const fs::path folder = wav.parent_path();
    const fs::path candidate = folder / sidecar;
    std::error_code ec;
    if (fs::exists(candidate, ec)) return candidate.string();
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (sample_library::strip_hash_token(it->path().filename().string()) == sidecar)
            return (folder / it->path().filename()).string();
    }
    return candidate.string();
}

std::vector<LabelRow> _parse_label_text(std::string_view text) {
    if (!unicode::is_valid_utf8(text)) throw LabelDecodeError(decode_error_text(text));
    std::vector<LabelRow> rows;
    for_each_line(text, [&rows](std::string_view line) {
        // The third field is the name; a fourth and later fields are not the name's (Audacity writes none).
        const std::vector<std::string_view> fields = first_fields(line);
        if (fields.size() < 3) return true;
        const auto start = parse_seconds(fields[0]);
        const auto end = parse_seconds(fields[1]);
        if (!start || !end) return true;
        std::string name = text_forms::strip(fields[2]);
        if (name.empty()) return true;
        if (rows.size() == MAX_LABEL_ROWS) throw TooManyLabelsError(MAX_LABEL_ROWS);
        rows.push_back({*start, *end, std::move(name)});
        return true;
    });
    return rows;
}

std::vector<LabelRow> _parse_label_file(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {};
    std::string text;
    try {
        text = capped_read::read_file(path, capped_read::LABEL_FILE);
    } catch (const fs::filesystem_error&) {
        return {};
    }
    return _parse_label_text(text);
}

std::string _longest_common_prefix(std::string_view a, std::string_view b) {
    const std::u32string ua = unicode::decode_utf8(a), ub = unicode::decode_utf8(b);
    const auto [ia, ib] = std::mismatch(ua.begin(), ua.end(), ub.begin(), ub.end());
    return unicode::encode_utf8(std::u32string_view(ua).substr(0, static_cast<std::size_t>(ia - ua.begin())));
}

SortKey3Quest sort_key_3quest(std::string_view name) {
    const std::string trimmed = text_forms::strip(name);
    const std::string low = unicode::lower(trimmed);
    static const std::pair<std::string_view, int> PREFIXES[] = {{"standard 3quest", 3},
                                                                {"very low snr 3quest", 5},
                                                                {"low snr 3quest", 4},
                                                                {"360 distractor", 6},
                                                                {"thd test", 7}};
    for (const auto& [prefix, bucket] : PREFIXES)
        if (low.starts_with(prefix)) return {bucket, 0, trimmed};
    if (low.find("3quest") != std::string::npos) return {2, -snr_of(low), trimmed};
    return {8, 0, low};
}

bool _lcp_at_token_boundary(std::string_view lcp, std::string_view full_a, std::string_view full_b) {
    const std::u32string u = unicode::decode_utf8(lcp);
    if (u.empty()) return true;
    if (u.size() == unicode::decode_utf8(full_a).size() || u.size() == unicode::decode_utf8(full_b).size()) return true;
    return !is_alnum(u.back());
}

std::string _clean_section_name(std::string_view s) {
    std::u32string text = rstrip_space(unicode::decode_utf8(s));
    while (!text.empty() && CLEANABLE.find(text.back()) != std::u32string_view::npos) {
        text.pop_back();
        text = rstrip_space(std::move(text));
    }
    return text.empty() ? std::string(s) : unicode::encode_utf8(text);
}

std::string _bounded_section_name(std::string_view name) {
    std::size_t at = 0;
    for (std::size_t kept = 0; at < name.size() && kept < MAX_SECTION_NAME_CHARS; ++kept) {
        const unicode::Decoded d = unicode::decode_at(name, at);
        at += d.length;
    }
    if (at >= name.size()) return std::string(name);
    return std::string(name.substr(0, at)) + "\u2026";
}

std::vector<LabelSection> _group_label_sections(const std::vector<LabelRow>& rows, int sample_rate) {
    std::vector<LabelSection> sections;
    if (rows.empty()) return sections;
    std::string common = rows.front().name;
    double start = rows.front().start, end = rows.front().end;
    const auto close = [&] {
        sections.push_back({_bounded_section_name(_clean_section_name(common)),
                            text_forms::round_half_even_to_int(start * sample_rate),
                            text_forms::round_half_even_to_int(end * sample_rate)});
    };
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const LabelRow& row = rows[i];
        const std::string candidate = _longest_common_prefix(common, row.name);
        const bool clean = _lcp_at_token_boundary(candidate, common, row.name);
        if (unicode::decode_utf8(candidate).size() >= static_cast<std::size_t>(SECTION_LCP_THRESHOLD) && clean) {
            common = candidate;
            end = row.end;
        } else {
            close();
            common = row.name;
            start = row.start;
            end = row.end;
        }
    }
    close();
    // Each key once (they lower-case and scan the names), then a stable sort of the positions by key.
    std::vector<std::pair<SortKey3Quest, std::size_t>> keyed;
    keyed.reserve(sections.size());
    for (std::size_t i = 0; i < sections.size(); ++i) keyed.emplace_back(sort_key_3quest(sections[i].name), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<LabelSection> sorted;
    sorted.reserve(sections.size());
    for (const auto& entry : keyed) sorted.push_back(std::move(sections[entry.second]));
    return sorted;
}

std::optional<std::vector<LabelSection>> _load_label_sections(const std::string& wav_path, int sample_rate) {
    const std::string path = _label_file_path_for(wav_path);
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    const std::vector<LabelRow> rows = _parse_label_file(path);
    if (rows.empty()) return std::nullopt;
    std::vector<LabelSection> sections = _group_label_sections(rows, sample_rate);
    if (sections.empty()) return std::nullopt;
    return sections;
}

int _default_section_index(const std::vector<LabelSection>& sections) {
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (QString::fromStdString(sections[i].name).toLower().contains(QStringLiteral("standard 3quest")))
            return static_cast<int>(i);
    return 0;
}

}  // namespace kvr::gui
