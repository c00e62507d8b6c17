// Ground-truth label files, predictions from a tracker timeline and the angle measures of the scoring.
#include "doa/doa_score.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "common/capped_read.h"
#include "common/diagnostics.h"
#include "common/text_forms.h"
#include "common/unicode.h"
#include "doa/doa_score_internal.h"

namespace kvr::doa_score {

namespace {

namespace fs = std::filesystem;
using unicode::is_python_space;

constexpr double PI = 3.141592653589793;
constexpr double RAD_TO_DEG = 180.0 / PI;

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

std::u32string_view strip32(std::u32string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && is_python_space(s[b])) ++b;
    while (e > b && is_python_space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string to_utf8(std::u32string_view s) { return unicode::encode_utf8(s); }

// The number pattern [-+]?\d*\.?\d+(?:[eE][-+]?\d+)? matched at s[i]: the end of the (only viable, longest)
// match, or nothing.
std::optional<std::size_t> match_number(std::u32string_view s, std::size_t i) {
    std::size_t j = i;
    if (j < s.size() && (s[j] == U'+' || s[j] == U'-')) ++j;
    std::size_t k = j;
    while (k < s.size() && is_digit(s[k])) ++k;
    std::size_t end;
    if (k + 1 < s.size() && s[k] == U'.' && is_digit(s[k + 1])) {
        end = k + 1;
        while (end < s.size() && is_digit(s[end])) ++end;
    } else if (k > j) {
        end = k;
    } else {
        return std::nullopt;
    }
    if (end < s.size() && (s[end] == U'e' || s[end] == U'E')) {
        std::size_t p = end + 1;
        if (p < s.size() && (s[p] == U'+' || s[p] == U'-')) ++p;
        if (p < s.size() && is_digit(s[p])) {
            while (p < s.size() && is_digit(s[p])) ++p;
            end = p;
        }
    }
    return end;
}

std::size_t skip_space(std::u32string_view s, std::size_t i) {
    while (i < s.size() && is_python_space(s[i])) ++i;
    return i;
}

// The parenthesised triple \(\s*N\s*,\s*N\s*,\s*N\s*\) matched at s[i] (an opening parenthesis): the three
// numbers' texts, or nothing.
std::optional<std::array<std::u32string_view, 3>> match_parens(std::u32string_view s, std::size_t i) {
    std::array<std::u32string_view, 3> numbers;
    std::size_t p = i + 1;
    for (int k = 0; k < 3; ++k) {
        p = skip_space(s, p);
        const auto end = match_number(s, p);
        if (!end) return std::nullopt;
        numbers[k] = s.substr(p, *end - p);
        p = skip_space(s, *end);
        const char32_t want = k < 2 ? U',' : U')';
        if (p >= s.size() || s[p] != want) return std::nullopt;
        ++p;
    }
    return numbers;
}

// ^N\s+N\s+N$ over the whole of s.
std::optional<std::array<std::u32string_view, 3>> match_bare(std::u32string_view s) {
    std::array<std::u32string_view, 3> numbers;
    std::size_t p = 0;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            const std::size_t q = skip_space(s, p);
            if (q == p) return std::nullopt;
            p = q;
        }
        const auto end = match_number(s, p);
        if (!end) return std::nullopt;
        numbers[k] = s.substr(p, *end - p);
        p = *end;
    }
    if (p != s.size()) return std::nullopt;
    return numbers;
}

// Splits at runs of white space into at most `max_fields` fields (the last keeps the rest); 0: no limit.
std::vector<std::u32string_view> split_space(std::u32string_view s, std::size_t max_fields) {
    std::vector<std::u32string_view> out;
    std::size_t i = skip_space(s, 0);
    while (i < s.size()) {
        if (max_fields && out.size() + 1 == max_fields) {
            std::size_t e = s.size();
            while (e > i && is_python_space(s[e - 1])) --e;
            out.push_back(s.substr(i, e - i));
            break;
        }
        std::size_t j = i;
        while (j < s.size() && !is_python_space(s[j])) ++j;
        out.push_back(s.substr(i, j - i));
        i = skip_space(s, j);
    }
    return out;
}

std::optional<Vec3> finite_vector(const std::array<std::optional<double>, 3>& parts) {
    Vec3 v{};
    for (int k = 0; k < 3; ++k) {
        // Sound form: a NaN or infinite component is no direction anybody meant.
        if (!parts[k] || !std::isfinite(*parts[k])) return std::nullopt;
        v[k] = *parts[k];
    }
    return v;
}

std::optional<Vec3> numbers_to_vector(const std::array<std::u32string_view, 3>& numbers) {
    return finite_vector({detail::to_float(numbers[0]), detail::to_float(numbers[1]), detail::to_float(numbers[2])});
}

// The whole file, or none when it cannot be read; a file over the label files' cap is said once and read as
// none.
std::optional<std::string> read_file(const fs::path& path) {
    try {
        return capped_read::read_file(path, capped_read::LABEL_FILE);
    } catch (const capped_read::FileTooLargeError& e) {
        diagnostic(std::string("[doa-score] ") + e.what());
    } catch (const fs::filesystem_error&) {}
    return std::nullopt;
}

bool is_ignore_name(std::u32string_view rest) {
    const std::string lowered = text_forms::ascii_lower(to_utf8(strip32(rest)));
    return std::find(IGNORE_NAMES.begin(), IGNORE_NAMES.end(), lowered) != IGNORE_NAMES.end();
}

// Fields of a stripped line: split at every TAB, else at white space into at most three.
std::vector<std::u32string_view> line_fields(std::u32string_view line) {
    std::vector<std::u32string_view> fields;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= line.size(); ++i)
        if (i == line.size() || line[i] == U'\t') {
            fields.push_back(line.substr(from, i - from));
            from = i + 1;
        }
    if (fields.size() < 3) fields = split_space(line, 3);
    return fields;
}

}  // namespace

// ---- detail ---------------------------------------------------------------------------------------------------

std::optional<double> detail::to_float(std::u32string_view text) {
    const std::u32string_view s = strip32(text);
    if (s.empty()) return std::nullopt;
    std::string ascii;
    std::size_t i = 0;
    if (s[0] == U'+' || s[0] == U'-') ascii += static_cast<char>(s[i++]);
    std::string word;
    for (std::size_t k = i; k < s.size(); ++k) {
        if (s[k] > 0x7F) return std::nullopt;
        word += static_cast<char>(s[k]);
    }
    const std::string lower = text_forms::ascii_lower(word);
    if (lower == "inf" || lower == "infinity" || lower == "nan") return std::strtod((ascii + lower).c_str(), nullptr);
    // digits with single underscores between digits, an optional point, an optional exponent
    bool digits = false, point = false, exponent = false;
    char prev = 0;
    for (std::size_t k = 0; k < word.size(); ++k) {
        const char c = word[k];
        if (c >= '0' && c <= '9') {
            if (!exponent) digits = true;
            ascii += c;
        } else if (c == '_') {
            const bool next_digit = k + 1 < word.size() && word[k + 1] >= '0' && word[k + 1] <= '9';
            if (!(prev >= '0' && prev <= '9') || !next_digit) return std::nullopt;
        } else if (c == '.' && !point && !exponent) {
            point = true;
            ascii += c;
        } else if ((c == 'e' || c == 'E') && digits && !exponent) {
            exponent = true;
            ascii += c;
            if (k + 1 < word.size() && (word[k + 1] == '+' || word[k + 1] == '-')) ascii += word[++k];
            if (!(k + 1 < word.size() && word[k + 1] >= '0' && word[k + 1] <= '9')) return std::nullopt;
        } else {
            return std::nullopt;
        }
        prev = word[k];
    }
    if (!digits) return std::nullopt;
    return std::strtod(ascii.c_str(), nullptr);  // overflow gives inf, as float() does not; callers refuse it
}

std::vector<std::u32string> detail::split_lines(std::u32string_view text) {
    std::vector<std::u32string> lines;
    std::size_t from = 0, i = 0;
    while (i < text.size()) {
        const char32_t c = text[i];
        const bool terminator = c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x1C || c == 0x1D ||
                                c == 0x1E || c == 0x85 || c == 0x2028 || c == 0x2029;
        if (!terminator) {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(from, i - from));
        i += (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ? 2 : 1;
        from = i;
    }
    if (from < text.size()) lines.emplace_back(text.substr(from));
    return lines;
}

std::pair<std::optional<std::string>, std::optional<Vec3>> detail::parse_vector(std::string_view rest_utf8) {
    const std::u32string rest = unicode::decode_utf8(rest_utf8);
    std::u32string packed;
    for (char32_t c : rest)
        if (c != U' ' && c != U'\t') packed += c;
    for (std::size_t i = packed.find(U'('); i != std::u32string::npos; i = packed.find(U'(', i + 1)) {
        const auto numbers = match_parens(packed, i);
        if (!numbers) continue;
        const auto xyz = numbers_to_vector(*numbers);
        if (!xyz) return {std::nullopt, std::nullopt};
        return {to_utf8(strip32(std::u32string_view(rest).substr(0, rest.find(U'(')))), xyz};
    }
    const std::u32string_view stripped = strip32(rest);
    if (const auto numbers = match_bare(stripped)) {
        const auto xyz = numbers_to_vector(*numbers);
        if (!xyz) return {std::nullopt, std::nullopt};
        return {std::string(), xyz};
    }
    const auto words = split_space(stripped, 0);
    if (words.size() == 4) {
        const auto xyz = finite_vector({to_float(words[1]), to_float(words[2]), to_float(words[3])});
        if (xyz) return {to_utf8(words[0]), xyz};
    }
    return {std::nullopt, std::nullopt};
}

double detail::angular_error(const Vec3& a, const Vec3& b) {
    const double na = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double nb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    if (!(na > 0.0) || !(nb > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    double c = (a[0] / na) * (b[0] / nb) + (a[1] / na) * (b[1] / nb) + (a[2] / na) * (b[2] / nb);
    c = std::clamp(c, -1.0, 1.0);
    return std::acos(c) * RAD_TO_DEG;
}

double detail::azimuth_deg(const Vec3& xyz) { return std::atan2(xyz[0], xyz[2]) * RAD_TO_DEG; }

double detail::circ_abs_err(double est, double true_deg) {
    const double d = est - true_deg + 180.0;
    double m = std::fmod(d, 360.0);
    if (m < 0.0) m += 360.0;
    if (m >= 360.0) m -= 360.0;
    return std::fabs(m - 180.0);
}

std::vector<double> detail::circ_abs_err(const std::vector<double>& est, double true_deg) {
    std::vector<double> out;
    out.reserve(est.size());
    for (double e : est) out.push_back(circ_abs_err(e, true_deg));
    return out;
}

double detail::azimuth_error(const Vec3& a, const Vec3& b) {
    const auto length = [](const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
    if (!(length(a) > 0.0) || !(length(b) > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    return circ_abs_err(azimuth_deg(b), azimuth_deg(a));
}

double detail::circ_mean_deg(const std::vector<double>& angles) {
    double s = 0.0, c = 0.0;
    for (double a : angles) {
        s += std::sin(a * (PI / 180.0));
        c += std::cos(a * (PI / 180.0));
    }
    return std::atan2(s, c) * RAD_TO_DEG;
}

// ---- labels ---------------------------------------------------------------------------------------------------

std::string Label::to_string() const {
    std::string text = "Label(" + text_forms::format_fixed(start, 3) + ", " + text_forms::format_fixed(end, 3);
    if (ignore) return text + ", IGNORED)";
    text += ", " + text_forms::quoted(name) + ", ";
    if (!xyz) return text + "None)";
    text += "(";
    for (int k = 0; k < 3; ++k)
        text += (k ? ", " : "") + text_forms::float_repr(text_forms::round_half_even((*xyz)[k], 4));
    return text + "))";
}

fs::path labels_path_for(const fs::path& audio_path) {
    return audio_path.parent_path() / (audio_path.stem().string() + ".txt");
}

fs::path score_path_for(const fs::path& audio_path) {
    return audio_path.parent_path() / (audio_path.stem().string() + std::string(SCORE_SUFFIX));
}

std::vector<Label> parse_labels(const fs::path& path) {
    std::vector<Label> labels;
    std::optional<std::string> bytes;
    try {
        bytes = read_file(path);
    } catch (...) {}
    if (!bytes) return labels;
    const std::u32string text = unicode::decode_utf8(*bytes);  // invalid stretches become U+FFFD
    bytes.reset();
    long long skipped = 0;
    for (const std::u32string& raw : detail::split_lines(text)) {
        const std::u32string_view line = strip32(raw);
        if (line.empty() || line[0] == U'#') continue;
        const auto fields = line_fields(line);
        if (fields.size() < 3) continue;
        auto start = detail::to_float(fields[0]), end = detail::to_float(fields[1]);
        // Sound form: "inf" and "nan" read as numbers but are no times.
        if (!start || !end || !std::isfinite(*start) || !std::isfinite(*end)) continue;
        if (*end < *start) std::swap(start, end);
        std::u32string rest(fields[2]);
        for (std::size_t k = 3; k < fields.size(); ++k) rest += U'\t' + std::u32string(fields[k]);
        if (is_ignore_name(rest)) {
            labels.push_back({*start, *end, to_utf8(strip32(rest)), std::nullopt, true});
            continue;
        }
        auto [name, xyz] = detail::parse_vector(to_utf8(rest));
        if (!xyz || ((*xyz)[0] == 0.0 && (*xyz)[1] == 0.0 && (*xyz)[2] == 0.0)) {
            ++skipped;
            continue;
        }
        std::string label_name = name.value_or("");
        if (label_name.empty()) label_name = "gt" + std::to_string(labels.size() + 1);
        labels.push_back({*start, *end, std::move(label_name), xyz, false});
    }
    if (skipped != 0)
        diagnostic("[doa-score] " + path.filename().string() + ": " + std::to_string(skipped) +
                   " line(s) had times but no readable direction");
    return labels;
}

// ---- predictions ----------------------------------------------------------------------------------------------

std::vector<Prediction> predictions_from_timeline(const doa_engine::Timeline& timeline, int sample_rate, int hop_size,
                                                  double min_energy) {
    const double span = static_cast<double>(hop_size) / static_cast<double>(sample_rate);
    const double floor = std::max(0.0, min_energy);
    std::vector<Prediction> out;
    for (const doa_engine::TimelineEntry& entry : timeline) {
        const double start_s = static_cast<double>(entry.sample_index) / static_cast<double>(sample_rate);
        int slot = 0;
        for (const doa_engine::DoaTrack& t : entry.tracks) {
            const int this_slot = slot++;
            const double e = t.energy;
            // Sound form: a NaN energy would pass the comparisons below; such a track is no prediction.
            if (!std::isfinite(e) || !std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.z)) continue;
            if (e <= 0.0 || e < floor) continue;
            if (t.x == 0.0f && t.y == 0.0f && t.z == 0.0f) continue;
            out.push_back({start_s, start_s + span, {double(t.x), double(t.y), double(t.z)}, this_slot});
        }
    }
    return out;
}

}  // namespace kvr::doa_score
