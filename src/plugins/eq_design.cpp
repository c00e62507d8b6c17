#include "plugins/eq_design.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <system_error>

#include "common/errors.h"
#include "common/text_forms.h"
#include "plugins/eq_design_internal.h"
#include "plugins/param_config.h"

namespace kvr::eq_design {

namespace tf = kvr::text_forms;

namespace {

std::string join_kind_keys() {
    std::string out;
    for (std::size_t i = 0; i < KIND_KEYS.size(); ++i) {
        if (i) out += ", ";
        out += KIND_KEYS[i];
    }
    return out;
}

[[noreturn]] void throw_unknown_kind(std::string_view kind) {
    throw InvalidValueError("unknown EQ stage type " + tf::quoted(kind) + "; known: " + join_kind_keys());
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Python's str.lower() for the texts compared here: ASCII letters, plus U+212A KELVIN SIGN, the one non-ASCII
// character whose lower case is an ASCII letter ('k', as in "peaking").
std::string lower_for_match(std::string_view text) {
    static constexpr std::string_view kelvin = "\xE2\x84\xAA";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, kelvin.size()) == kelvin) {
            out += 'k';
            i += kelvin.size();
        } else {
            out += text[i++];
        }
    }
    return tf::ascii_lower(out);
}

// The number text of a decimal literal as the parameter text allows it, already stripped and without its sign:
// digits with an optional point and further digits, or a point and digits, then an optional exponent.
bool is_decimal_literal(std::string_view s) {
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    return i == s.size();
}

// For a valid decimal literal whose value rounds to zero or infinity: true when it is too large (the decimal
// exponent of its leading non-zero digit is positive), false when it is too small.
bool literal_overflows(std::string_view s) {
    long long int_digits = 0;
    long long first_nonzero = -1;  // position of the first non-zero digit among all mantissa digits
    long long pos = 0;
    bool after_point = false;
    std::size_t i = 0;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        if (s[i] == '.') {
            after_point = true;
            continue;
        }
        if (first_nonzero < 0 && s[i] != '0') first_nonzero = pos;
        if (!after_point) ++int_digits;
        ++pos;
    }
    if (first_nonzero < 0) return false;
    long long exp = 0;
    bool exp_negative = false;
    if (i < s.size()) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) exp_negative = s[i++] == '-';
        for (; i < s.size(); ++i) exp = std::min(exp * 10 + (s[i] - '0'), 1'000'000'000'000LL);  // saturates
    }
    const long long lead = int_digits - 1 - first_nonzero + (exp_negative ? -exp : exp);
    return lead > 0;
}

std::string range_message(std::string_view what, double value, double low, double high) {
    return "EQ " + std::string(what) + " " + tf::format_g(value) + " is outside " + tf::format_g(low) + " to " +
           tf::format_g(high);
}

// %.9g of a float32 coefficient as a C float literal: "1.0f", "0.5f", "1.99526227f", "1e-05f".
std::string c_float(float value) {
    std::string text = std::isnan(value) ? std::string("nan") : tf::format_g(static_cast<double>(value), 9);
    if (text.find('.') == std::string::npos && text.find('e') == std::string::npos) text += ".0";
    return text + "f";
}

std::size_t hash_double(double v) {
    if (v == 0.0) v = 0.0;  // 0.0 and -0.0 are equal, so they must hash alike
    return std::hash<double>{}(v);
}

void hash_mix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

bool kind_uses_gain(std::string_view kind) {
    return std::find(WITH_GAIN.begin(), WITH_GAIN.end(), kind) != WITH_GAIN.end();
}

// ---- design and sections ----------------------------------------------------------------------------------

std::array<double, 5> design(const Stage& stage, double sample_rate) {
    const double fs = sample_rate;
    const double f = std::min(std::max(stage.freq_hz, FREQ_MIN_HZ), 0.49 * fs);
    const double q = std::min(std::max(stage.q, Q_RANGE.low), Q_RANGE.high);
    const double w0 = 2.0 * std::numbers::pi * f / fs;
    const double cw = std::cos(w0);
    const double sw = std::sin(w0);
    const double alpha = sw / (2.0 * q);
    const double A = std::pow(10.0, stage.gain_db / 40.0);

    double b0, b1, b2, d0, d1, d2;
    const std::string& kind = stage.kind;
    if (kind == "peaking") {
        b0 = 1.0 + alpha * A;
        b1 = -2.0 * cw;
        b2 = 1.0 - alpha * A;
        d0 = 1.0 + alpha / A;
        d1 = -2.0 * cw;
        d2 = 1.0 - alpha / A;
    } else if (kind == "lowshelf" || kind == "highshelf") {
        const double s = kind == "lowshelf" ? 1.0 : -1.0;
        const double sq = 2.0 * std::sqrt(A) * alpha;
        b0 = A * ((A + 1.0) - s * (A - 1.0) * cw + sq);
        b1 = 2.0 * s * A * ((A - 1.0) - s * (A + 1.0) * cw);
        b2 = A * ((A + 1.0) - s * (A - 1.0) * cw - sq);
        d0 = (A + 1.0) + s * (A - 1.0) * cw + sq;
        d1 = -2.0 * s * ((A - 1.0) + s * (A + 1.0) * cw);
        d2 = (A + 1.0) + s * (A - 1.0) * cw - sq;
    } else if (kind == "lowpass" || kind == "highpass") {
        const bool low = kind == "lowpass";
        const double c = low ? (1.0 - cw) / 2.0 : (1.0 + cw) / 2.0;
        b0 = c;
        b1 = low ? 2.0 * c : -2.0 * c;
        b2 = c;
        d0 = 1.0 + alpha;
        d1 = -2.0 * cw;
        d2 = 1.0 - alpha;
    } else if (kind == "notch") {
        b0 = 1.0;
        b1 = -2.0 * cw;
        b2 = 1.0;
        d0 = 1.0 + alpha;
        d1 = -2.0 * cw;
        d2 = 1.0 - alpha;
    } else if (kind == "bandpass") {
        b0 = alpha;
        b1 = 0.0;
        b2 = -alpha;
        d0 = 1.0 + alpha;
        d1 = -2.0 * cw;
        d2 = 1.0 - alpha;
    } else {
        throw_unknown_kind(kind);
    }
    return {b0 / d0, b1 / d0, b2 / d0, d1 / d0, d2 / d0};
}

std::vector<Stage> Eq::active() const {
    const std::size_t n = std::min(stages.size(), static_cast<std::size_t>(std::max(n_active, 0)));
    return {stages.begin(), stages.begin() + static_cast<std::ptrdiff_t>(n)};
}

bool Eq::is_flat() const { return n_active == 0 && master_db == 0.0; }

Sections Eq::sections(double sample_rate) const {
    std::vector<std::array<double, 5>> rows;
    for (const Stage& stage : active()) rows.push_back(design(stage, sample_rate));
    const double g = std::pow(10.0, master_db / 20.0);
    if (g != 1.0) {
        if (rows.empty()) {
            rows.push_back({g, 0.0, 0.0, 0.0, 0.0});
        } else {
            for (int i = 0; i < 3; ++i) rows.front()[i] *= g;
        }
    }
    Sections out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        Section s;
        for (int i = 0; i < 5; ++i) s[i] = static_cast<float>(row[i]);
        out.push_back(s);
    }
    return out;
}

BlobBytes Eq::to_bytes(double sample_rate) const {
    const Sections rows = sections(sample_rate);
    BlobBytes out;
    out.reserve(rows.size() * 20);
    for (const Section& row : rows) {
        for (float v : row) {
            const auto bits = std::bit_cast<std::uint32_t>(v);
            for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
        }
    }
    return out;
}

Eq with_stage(const Eq& eq, int index, const StageChanges& changes) {
    if (index < 0 || static_cast<std::size_t>(index) >= eq.stages.size())
        throw std::out_of_range("EQ stage index " + std::to_string(index) + " is outside 0 to " +
                                std::to_string(static_cast<long long>(eq.stages.size()) - 1));
    Eq out = eq;
    Stage& stage = out.stages[static_cast<std::size_t>(index)];
    if (changes.kind) stage.kind = *changes.kind;
    if (changes.freq_hz) stage.freq_hz = *changes.freq_hz;
    if (changes.gain_db) stage.gain_db = *changes.gain_db;
    if (changes.q) stage.q = *changes.q;
    return out;
}

// ---- parameter values for a kit ----------------------------------------------------------------------------

plugin_params::ParamValue blob_bytes(const plugin_params::ParamValue& value, double sample_rate) {
    if (const Eq* eq = std::get_if<Eq>(&value)) return eq->to_bytes(sample_rate);
    return value;
}

std::optional<plugin_params::ParamConfig> resolve_config(const std::vector<plugin_params::ParamDesc>& params,
                                                         const std::optional<plugin_params::ParamConfig>& config,
                                                         double sample_rate) {
    if (!config || config->empty()) return config;
    plugin_params::ParamConfig out = *config;
    for (const plugin_params::ParamDesc& p : params) {
        if (p.kind != plugin_params::ParamKind::Blob || p.blob_type != BLOB_TYPE_BIQUADS) continue;
        const auto it = out.find(p.name);
        if (it == out.end()) continue;
        if (const Eq* eq = std::get_if<Eq>(&it->second)) it->second = eq->to_bytes(sample_rate);
    }
    return out;
}

// ---- response and stability --------------------------------------------------------------------------------

namespace {

// The response of rows already widened to double.
std::vector<double> response_of(std::span<const std::array<double, 5>> rows, std::span<const double> freqs,
                                double sample_rate) {
    using C = std::complex<double>;
    std::vector<C> z1(freqs.size());
    for (std::size_t k = 0; k < freqs.size(); ++k) {
        const double w = 2.0 * std::numbers::pi * freqs[k] / sample_rate;
        z1[k] = C(std::cos(w), -std::sin(w));  // exp(-j w): z^-1 on the unit circle
    }
    std::vector<C> h(freqs.size(), C(1.0, 0.0));
    for (const auto& r : rows) {
        for (std::size_t k = 0; k < freqs.size(); ++k) {
            const C z = z1[k];
            const C zz = z * z;
            h[k] = h[k] * ((r[0] + r[1] * z + r[2] * zz) / (1.0 + r[3] * z + r[4] * zz));
        }
    }
    std::vector<double> out(freqs.size());
    for (std::size_t k = 0; k < freqs.size(); ++k) {
        const double mag = std::abs(h[k]);
        // The -240 dB floor applies to numbers only: a NaN magnitude stays NaN.
        out[k] = std::isnan(mag) ? mag : 20.0 * std::log10(std::max(mag, 1e-12));
    }
    return out;
}

std::array<double, 5> widen(const Section& row) { return {row[0], row[1], row[2], row[3], row[4]}; }

}  // namespace

std::vector<double> response_db(std::span<const Section> sections, std::span<const double> freqs, double sample_rate) {
    std::vector<std::array<double, 5>> rows;
    rows.reserve(sections.size());
    for (const Section& s : sections) rows.push_back(widen(s));
    return response_of(rows, freqs, sample_rate);
}

std::vector<double> response_db(const std::vector<std::vector<double>>& sections, std::span<const double> freqs,
                                double sample_rate) {
    std::vector<std::array<double, 5>> rows;
    rows.reserve(sections.size());
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const auto& s = sections[i];
        if (s.size() != 5)
            throw InvalidValueError("EQ section row " + std::to_string(i) + " holds " + std::to_string(s.size()) +
                                    " numbers; expected 5 (b0, b1, b2, a1, a2)");
        rows.push_back({s[0], s[1], s[2], s[3], s[4]});
    }
    return response_of(rows, freqs, sample_rate);
}

std::vector<double> Eq::response_db(std::span<const double> freqs, double sample_rate, std::optional<int> stage) const {
    if (!stage) return eq_design::response_db(sections(sample_rate), freqs, sample_rate);
    const std::vector<Stage> act = active();
    if (*stage < 0 || static_cast<std::size_t>(*stage) >= act.size())
        throw std::out_of_range("EQ stage index " + std::to_string(*stage) + " names no active stage (" +
                                std::to_string(act.size()) + " active)");
    const std::array<double, 5> designed = design(act[static_cast<std::size_t>(*stage)], sample_rate);
    Section row;
    for (int i = 0; i < 5; ++i) row[i] = static_cast<float>(designed[i]);
    return eq_design::response_db(std::span<const Section>(&row, 1), freqs, sample_rate);
}

bool stable_(const std::array<double, 5>& row) {
    for (double v : row)
        if (!std::isfinite(v)) return false;
    const double a1 = row[3];
    const double a2 = row[4];
    if (!(std::abs(a2) < 1.0)) return false;
    return std::abs(a1) < 1.0 + a2;
}

bool stable_(const Section& row) { return stable_(widen(row)); }

bool Eq::stable(double sample_rate) const {
    const Sections rows = sections(sample_rate);
    return std::all_of(rows.begin(), rows.end(), [](const Section& r) { return stable_(r); });
}

// ---- parameter text --------------------------------------------------------------------------------------

std::string kind_key_(std::string_view text) {
    std::string norm;
    for (char c : lower_for_match(tf::strip(text)))
        if (c != ' ' && c != '-' && c != '_') norm += c;
    for (const Kind& k : KINDS) {
        // Labels compare lower-cased without spaces and hyphens; those forms equal the keys.
        std::string label;
        for (char c : tf::ascii_lower(k.label))
            if (c != ' ' && c != '-') label += c;
        if (norm == k.key || norm == label) return std::string(k.key);
    }
    throw_unknown_kind(text);
}

double num_(std::string_view text, std::string_view what, double low, double high) {
    const std::string s = tf::strip(text);
    std::string_view body = s;
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    double value;
    const std::string word = tf::ascii_lower(body);
    if (word == "inf" || word == "infinity") {
        value = std::numeric_limits<double>::infinity();
    } else if (word == "nan") {
        value = std::numeric_limits<double>::quiet_NaN();
    } else if (is_decimal_literal(body)) {
        const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
        if (ec == std::errc::result_out_of_range)
            value = literal_overflows(body) ? std::numeric_limits<double>::infinity() : 0.0;
        else if (ec != std::errc() || ptr != body.data() + body.size())
            throw InvalidValueError("EQ " + std::string(what) + " " + tf::quoted(text) + " is not a number");
    } else {
        throw InvalidValueError("EQ " + std::string(what) + " " + tf::quoted(text) + " is not a number");
    }
    // A NaN carries no sign here, so that it is always written "nan".
    if (negative && !std::isnan(value)) value = -value;
    if (!(low <= value && value <= high)) throw InvalidValueError(range_message(what, value, low, high));
    return value;
}

Eq parse_spec(std::string_view text) {
    std::vector<Stage> stages;
    double master = 0.0;
    std::size_t start = 0;
    while (true) {
        const std::size_t semi = text.find(';', start);
        const std::string_view raw =
            text.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
        const std::string piece = tf::strip(raw);
        const std::string lowered = tf::ascii_lower(piece);
        if (!piece.empty() && lowered != "flat" && lowered != "off" && lowered != "none") {
            const std::size_t colon = piece.find(':');
            const std::string_view head = std::string_view(piece).substr(0, colon);
            const std::string_view rest =
                colon == std::string::npos ? std::string_view() : std::string_view(piece).substr(colon + 1);
            if (tf::ascii_lower(tf::strip(head)) == "gain") {
                master = num_(rest, "master gain", MASTER_RANGE_DB.low, MASTER_RANGE_DB.high);
            } else {
                std::vector<std::string_view> fields;
                for (std::size_t f = 0;;) {
                    const std::size_t c = rest.find(':', f);
                    fields.push_back(rest.substr(f, c == std::string_view::npos ? std::string_view::npos : c - f));
                    if (c == std::string_view::npos) break;
                    f = c + 1;
                }
                if (tf::strip(fields[0]).empty() || fields.size() > 3)
                    throw InvalidValueError("EQ stage " + tf::quoted(piece) +
                                            ": expected <type>:<Hz>[:<gain dB>[:<Q>]]");
                Stage stage;
                stage.kind = kind_key_(head);
                stage.freq_hz = num_(fields[0], "frequency", FREQ_MIN_HZ, 1000000.0);
                stage.gain_db = fields.size() > 1 && !tf::strip(fields[1]).empty()
                                    ? num_(fields[1], "gain", GAIN_RANGE_DB.low, GAIN_RANGE_DB.high)
                                    : 0.0;
                stage.q = fields.size() > 2 && !tf::strip(fields[2]).empty()
                              ? num_(fields[2], "Q", Q_RANGE.low, Q_RANGE.high)
                              : 0.707;
                stages.push_back(std::move(stage));
            }
        }
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    if (stages.size() > static_cast<std::size_t>(MAX_STAGES))
        throw InvalidValueError("EQ has " + std::to_string(stages.size()) + " stages; at most " +
                                std::to_string(MAX_STAGES));
    Eq eq;
    eq.n_active = static_cast<int>(stages.size());
    for (std::size_t i = 0; i < stages.size(); ++i) eq.stages[i] = std::move(stages[i]);
    eq.master_db = master;
    return eq;
}

std::string format_spec(const Eq& eq) {
    std::string out;
    auto add = [&out](const std::string& item) {
        if (!out.empty()) out += ';';
        out += item;
    };
    if (eq.master_db != 0.0) add("gain:" + tf::format_g(eq.master_db));
    for (const Stage& s : eq.active()) {
        const std::string gain = kind_uses_gain(s.kind) && s.gain_db != 0.0 ? tf::format_g(s.gain_db) : "";
        add(s.kind + ":" + tf::format_g(s.freq_hz) + ":" + gain + ":" + tf::format_g(s.q));
    }
    return out.empty() ? "flat" : out;
}

std::string describe_stage(const Stage& stage) {
    // A kind outside KINDS (only a hand-made Stage can hold one) is shown as it is.
    std::string label = stage.kind;
    for (const Kind& k : KINDS)
        if (k.key == stage.kind) label = std::string(k.label);
    std::string out = label + " " + tf::format_g(stage.freq_hz) + " Hz";
    if (kind_uses_gain(stage.kind)) out += ", " + tf::format_signed_g(stage.gain_db) + " dB";
    return out + ", Q " + tf::format_g(stage.q);
}

std::string Eq::summary() const {
    if (is_flat()) return "Off";
    std::string out;
    if (n_active != 0) out = std::to_string(n_active) + " stage" + (n_active == 1 ? "" : "s");
    if (master_db != 0.0) {
        if (!out.empty()) out += ", ";
        out += tf::format_signed_g(master_db) + " dB";
    }
    return out;
}

std::string to_string(const Eq& eq) { return "Eq(" + tf::quoted(format_spec(eq)) + ")"; }

std::ostream& operator<<(std::ostream& os, const Eq& eq) { return os << to_string(eq); }

std::string c_array(const Eq& eq, double sample_rate, std::string_view name) {
    const Sections rows = eq.sections(sample_rate);
    const std::vector<Stage> act = eq.active();

    char rate[64];
    std::snprintf(rate, sizeof rate, "%.0f", std::trunc(sample_rate) + 0.0);  // toward zero, never "-0"

    std::string out = "/* " + std::to_string(eq.n_active) + " stage(s), master " + tf::format_signed_g(eq.master_db) +
                      " dB, at " + rate + " Hz */\n";
    out += "const float " + std::string(name) + "[" + std::to_string(rows.empty() ? 1 : rows.size()) + "][5] = {\n";
    if (rows.empty()) {
        out += "    { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f },  /* flat: use 0 sections */\n";
    } else {
        std::vector<std::string> notes;
        for (const Stage& s : act) notes.push_back(describe_stage(s));
        if (notes.empty()) notes.push_back("master gain");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::string note = i < notes.size() ? notes[i] : "";
            if (i == 0 && eq.master_db != 0.0 && eq.n_active != 0)
                note += ", with the " + tf::format_signed_g(eq.master_db) + " dB master gain";
            out += "    { ";
            for (int k = 0; k < 5; ++k) {
                if (k) out += ", ";
                out += c_float(rows[i][k]);
            }
            out += " },  /* " + note + " */\n";
        }
    }
    out += "};";
    return out;
}

}  // namespace kvr::eq_design

std::size_t std::hash<kvr::eq_design::Stage>::operator()(const kvr::eq_design::Stage& stage) const noexcept {
    std::size_t seed = std::hash<std::string>{}(stage.kind);
    kvr::eq_design::hash_mix(seed, kvr::eq_design::hash_double(stage.freq_hz));
    kvr::eq_design::hash_mix(seed, kvr::eq_design::hash_double(stage.gain_db));
    kvr::eq_design::hash_mix(seed, kvr::eq_design::hash_double(stage.q));
    return seed;
}

std::size_t std::hash<kvr::eq_design::Eq>::operator()(const kvr::eq_design::Eq& eq) const noexcept {
    std::size_t seed = std::hash<int>{}(eq.n_active);
    for (const auto& stage : eq.stages) kvr::eq_design::hash_mix(seed, std::hash<kvr::eq_design::Stage>{}(stage));
    kvr::eq_design::hash_mix(seed, kvr::eq_design::hash_double(eq.master_db));
    return seed;
}
