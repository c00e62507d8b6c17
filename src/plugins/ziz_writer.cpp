// The .ziz generator: a calibration record as the C source that firmware compiles in and that the strict
// reader reads back. Every float is a hexadecimal float literal of its float32 value, so host and firmware
// see the same 32 bits.
#include <bit>
#include <cmath>
#include <cstring>

#include "common/text_forms.h"
#include "plugins/ziz_calib.h"
#include "plugins/ziz_calib_internal.h"

namespace kvr::ziz_calib {

namespace {

// The legal notice that opens every file (seven lines; nothing reads it).
constexpr std::string_view LEGAL_NOTICE =
    "/******************************************************************************************\n"
    " *  Kelvarinth Vantrel kit calibration.                                                    *\n"
    " *  Copyright (c) Kelvarinth. All rights reserved.                                         *\n"
    " *  Proprietary and confidential: for use with the maker's hardware and firmware only,    *\n"
    " *  under the terms of the licence that came with them. Do not redistribute.              *\n"
    " *                                                                                         *\n"
    " ******************************************************************************************/\n";

using text_forms::replace_all;

constexpr std::size_t PER_LINE = 6;

std::vector<std::string> split_lf(std::string_view s) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t lf = s.find('\n', start);
        if (lf == std::string_view::npos) {
            parts.emplace_back(s.substr(start));
            return parts;
        }
        parts.emplace_back(s.substr(start, lf - start));
        start = lf + 1;
    }
}

std::string join_ints(const std::vector<std::int64_t>& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(v[i]);
    }
    return out;
}

// The value text of a scalar field that is present: literal, comma, and the %g value in a comment.
std::string scalar_text(double v) {
    const float f = static_cast<float>(v);
    const std::string literal = detail::hex_f32(v);
    return literal + ",  /* " + text_forms::format_g(static_cast<double>(f)) + " */";
}

void array_block(std::vector<std::string>& lines, const std::string& symbol, const std::string& dim_text,
                 const FloatArray& a) {
    lines.push_back("static const _Alignas(8) float " + symbol + "[" + dim_text + "] =");
    lines.push_back("{");
    const auto& values = detail::f32(a);
    for (std::size_t i = 0; i < values.size(); i += PER_LINE) {
        std::string row = "    ";
        const std::size_t end = std::min(values.size(), i + PER_LINE);
        for (std::size_t k = i; k < end; ++k) {
            if (k > i) row += ", ";
            row += detail::hex_f32_bits(values[k]);
        }
        row += ",";
        lines.push_back(std::move(row));
    }
    lines.push_back("};");
    lines.push_back("");
}

}  // namespace

namespace detail {

std::string hex_f32_bits(float f) {
    if (std::isnan(f)) throw ZizError("nan has no C literal");
    if (std::isinf(f)) throw ZizError(f < 0 ? "-inf has no C literal" : "inf has no C literal");
    const auto bits = std::bit_cast<std::uint32_t>(f);
    const std::string sign = (bits >> 31) ? "-" : "";
    std::uint32_t exp_field = (bits >> 23) & 0xFFu;
    std::uint32_t frac = bits & 0x7FFFFFu;
    if (exp_field == 0 && frac == 0) return sign + "0x0p+0f";
    int e;
    if (exp_field == 0) {
        // Subnormal: value = frac * 2^-149; normalise so that the leading one bit is implicit.
        const int top = 31 - std::countl_zero(frac);  // 0..22
        e = top - 149;
        frac = (frac << (23 - top)) & 0x7FFFFFu;
    } else {
        e = static_cast<int>(exp_field) - 127;
    }
    std::string out = sign + "0x1";
    if (frac) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06x", frac << 1);  // 23 bits left-aligned in six hex digits
        std::string digits(hex);
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        out += "." + digits;
    }
    out += "p";
    out += e >= 0 ? "+" : "-";
    out += std::to_string(e >= 0 ? e : -e);
    return out + "f";
}

std::string hex_f32(double v) {
    if (std::isnan(v)) throw ZizError("nan has no C literal");
    return hex_f32_bits(static_cast<float>(v));
}

std::string c_string(std::string_view s) {
    const auto lines = split_lf(s);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string escaped = replace_all(replace_all(lines[i], "\\", "\\\\"), "\"", "\\\"");
        if (i) out += "\n        ";
        out += "\"" + escaped + (i + 1 < lines.size() ? "\\n\"" : "\"");
    }
    return out;
}

std::string bits_value(const std::vector<std::string>& bits) {
    if (bits.empty()) return "0";
    std::string joined;
    for (std::size_t i = 0; i < bits.size(); ++i) joined += (i ? " | " : "") + bits[i];
    if (22 + joined.size() + 1 <= 120) return joined;
    std::string out;
    for (std::size_t i = 0; i < bits.size(); ++i) out += (i ? "\n        | " : "") + bits[i];
    return out;
}

}  // namespace detail

std::string c_identifier(std::string_view name) {
    std::string out;
    bool in_run = false;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (alnum) {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            in_run = false;
        } else if (!in_run) {
            out += '_';
            in_run = true;
        }
    }
    const std::size_t first = out.find_first_not_of('_');
    if (first == std::string::npos)
        out.clear();
    else
        out = out.substr(first, out.find_last_not_of('_') - first + 1);
    if (out.empty() || (out[0] >= '0' && out[0] <= '9')) out = "calib_" + out;
    return out;
}

std::string to_c(const Calibration& cal) {
    cal.check();
    check_c_widths(cal);
    const std::string ident = c_identifier(cal.name);
    const std::int64_t m = cal.nb_channels();
    const std::string ms = std::to_string(m);
    const std::string fs = std::to_string(cal.nb_bins());

    std::vector<std::string> lines;
    lines.emplace_back(LEGAL_NOTICE);
    lines.emplace_back("/*");
    lines.push_back("** Generalized Beamformer calibration: " + replace_all(cal.name, "*/", "* /"));
    for (const auto& piece : split_lf(replace_all(cal.description.value_or(""), "*/", "* /")))
        lines.push_back(text_forms::strip("** " + piece));
    lines.emplace_back("**");
    lines.emplace_back("** Generated by ziz_calib: regenerate it rather than editing it by hand. It defines one");
    lines.emplace_back(
        "** kvblock_generalized_beamformer_calib_t (kvblock_generalized_beamformer.h); firmware compiles it in by "
        "including");
    lines.emplace_back("** it from a .c file, and the Vantrel Interface loads it from its ziz_calibrations folder.");
    lines.emplace_back("*/");
    lines.emplace_back("");
    lines.emplace_back("#include \"kvblock_generalized_beamformer.h\"");
    lines.emplace_back("");

    struct ArrayField {
        const char* key;
        const std::optional<FloatArray>* arr;
        std::string dims;
    };
    const ArrayField arrays[] = {
        {"w", &cal.w, fs + " * " + ms + " * 2"},
        {"d", &cal.d, fs + " * " + ms + " * 2"},
        {"nb", &cal.nb, fs},
        {"eq", &cal.eq, fs},
        {"kappa", &cal.kappa, fs},
        {"phi_prior", &cal.phi_prior, fs + " * " + ms + " * " + ms + " * 2"},
    };
    std::vector<std::pair<std::string, std::string>> refs;  // key -> reference text
    for (const auto& a : arrays) {
        if (!*a.arr) {
            refs.emplace_back(a.key, "NULL");
            continue;
        }
        const std::string symbol = ident + "_" + a.key;
        array_block(lines, symbol, a.dims, **a.arr);
        refs.emplace_back(a.key, symbol);
    }

    std::string wind_ref = "NULL";
    if (cal.wind) {
        const Wind& wd = *cal.wind;
        std::string lf_ref = "NULL", gain_ref = "NULL";
        if (wd.lf_ref_db_per_channel) {
            lf_ref = ident + "_wind_lf_ref_db_per_channel";
            array_block(lines, lf_ref, ms, *wd.lf_ref_db_per_channel);
        }
        if (wd.gain_per_channel) {
            gain_ref = ident + "_wind_gain_per_channel";
            array_block(lines, gain_ref, ms, *wd.gain_per_channel);
        }
        lines.push_back("static const kvblock_generalized_beamformer_calib_wind_t " + ident + "_wind =");
        lines.emplace_back("{");
        lines.push_back("    .lf_ref_db = " + scalar_text(wd.lf_ref_db));
        lines.push_back("    .gain = " + scalar_text(wd.gain));
        lines.push_back("    .lf_ref_db_per_channel = " + lf_ref + ",");
        lines.push_back("    .gain_per_channel = " + gain_ref + ",");
        lines.emplace_back("};");
        lines.emplace_back("");
        wind_ref = "&" + ident + "_wind";
    }

    std::string front_ref = "NULL";
    if (cal.front) {
        const Front& fr = *cal.front;
        const std::string n = std::to_string(fr.gradients.size());
        const std::string sign_ref = ident + "_front_sign";
        array_block(lines, sign_ref, n, fr.sign);
        std::string lobe_ref = "NULL";
        if (fr.lobe) {
            lobe_ref = ident + "_front_lobe";
            array_block(lines, lobe_ref, n, *fr.lobe);
        }
        lines.push_back("static const kvblock_generalized_beamformer_calib_front_t " + ident + "_front =");
        lines.emplace_back("{");
        lines.push_back("    .omni_channel = " + std::to_string(fr.omni_channel) + ",");
        lines.push_back("    .nb_gradients = " + n + ",");
        lines.push_back("    .gradient_channel_map = " +
                        (fr.gradients.empty()
                             ? std::string("KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_INVALID")
                             : "KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_" + n + "(" + join_ints(fr.gradients) + ")") +
                        ",");
        lines.push_back("    .sign = " + sign_ref + ",");
        lines.push_back("    .lobe = " + lobe_ref + ",");
        lines.emplace_back("};");
        lines.emplace_back("");
        front_ref = "&" + ident + "_front";
    }

    std::vector<std::string> bits;
    for (const auto& row : TUNING)
        if (cal.tuning.count(std::string(row.key)))
            bits.push_back(std::string(detail::TUNING_MACRO) + std::string(row.suffix));
    if (cal.gate_thresholds) bits.push_back(std::string(detail::TUNING_MACRO) + "GATE");
    if (cal.tuning.count("speech_band_db")) bits.push_back(std::string(detail::TUNING_MACRO) + "SPEECH_BAND");

    std::string gate;
    for (int i = 0; i < GATE_BANDS; ++i) {
        if (i) gate += ", ";
        gate += cal.gate_thresholds ? detail::hex_f32_bits(cal.gate_thresholds->values[static_cast<std::size_t>(i)])
                                    : "0x0p+0f";
    }

    lines.push_back("const kvblock_generalized_beamformer_calib_t kvblock_generalized_beamformer_calib_" + ident +
                    " =");
    lines.emplace_back("{");
    lines.emplace_back("    .magic = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_MAGIC,");
    lines.push_back("    .name = " + detail::c_string(cal.name) + ",");
    lines.push_back(
        "    .description = " +
        (cal.description && !cal.description->empty() ? detail::c_string(*cal.description) : std::string("NULL")) +
        ",");
    lines.emplace_back("    .version = KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_SUPPORTED_VERSION_1,");
    lines.push_back("    .nb_channels = " + ms + ",");
    lines.push_back("    .nb_take_channels = " + std::to_string(cal.nb_take_channels) + ",");
    lines.push_back("    .ref_channel = " + std::to_string(cal.ref_channel) + ",");
    lines.push_back(
        "    .omni_channel = " +
        (cal.omni_channel ? std::to_string(*cal.omni_channel) : std::string("KVBLOCK_ABI_INTERFACE_CHANNEL_INVALID")) +
        ",");
    lines.push_back("    .block_size = " + std::to_string(cal.block_size) + ",");
    lines.push_back("    .sample_rate = " + std::to_string(cal.sample_rate) + ",");
    lines.push_back("    .tuning_present = " + detail::bits_value(bits) + ",");
    lines.push_back("    .take_to_calib_channel_map = KVBLOCK_ABI_INTERFACE_CHANNEL_MAP_" + ms + "(" +
                    join_ints(cal.channels) + "),");
    for (const auto& [key, ref] : refs) lines.push_back("    ." + key + " = " + ref + ",");
    lines.push_back("    .gate_thresholds = { " + gate + " },");
    for (const auto& row : TUNING) {
        const auto it = cal.tuning.find(std::string(row.key));
        std::string value;
        if (it == cal.tuning.end())
            value = "0x0p+0f,";
        else if (row.key == "speech_floor_db" && it->second <= SPEECH_FLOOR_OFF_DB)
            value = "KVBLOCK_GENERALIZED_BEAMFORMER_CALIB_SPEECH_FLOOR_OFF,";
        else
            value = scalar_text(it->second);
        lines.push_back("    ." + std::string(row.key) + " = " + value);
    }
    lines.push_back("    .wind = " + wind_ref + ",");
    lines.push_back("    .front = " + front_ref + ",");
    if (const auto it = cal.tuning.find("speech_band_db"); it != cal.tuning.end())
        lines.push_back("    .speech_band_db = " + scalar_text(it->second));
    lines.emplace_back("};");
    lines.emplace_back("");

    std::size_t total = 0;
    for (const auto& l : lines) total += l.size() + 1;
    std::string text;
    text.reserve(total);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    return text;
}

void write(const Calibration& cal, const std::filesystem::path& path) {
    const std::string text = to_c(cal);
    detail::write_file_atomic(path, text);
}

}  // namespace kvr::ziz_calib
