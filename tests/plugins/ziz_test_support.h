#pragma once
// Shared helpers of the calibration tests: synthetic records with awkward float values, a bit-exact
// comparison of records, the text description that the C harnesses print of a C struct (and its expected
// form for a record), and a builder of ZIZ1 containers.
#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "plugins/ziz_calib.h"

namespace ziz_test {

using kvr::ziz_calib::Calibration;
using kvr::ziz_calib::FloatArray;
using kvr::ziz_calib::Front;
using kvr::ziz_calib::Wind;

inline std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Float values every round trip must keep bit for bit (no NaN, no infinity).
inline std::vector<float> special_values() {
    return {0.0f,
            -0.0f,
            1.0f,
            -1.5f,
            0.1f,
            std::numeric_limits<float>::denorm_min(),
            -std::numeric_limits<float>::denorm_min(),
            std::bit_cast<float>(0x00400000u),  // 2^-127, a subnormal
            std::bit_cast<float>(0x807FFFFFu),  // the largest negative subnormal
            std::numeric_limits<float>::min(),
            std::numeric_limits<float>::max(),
            -std::numeric_limits<float>::max(),
            16777216.0f,
            123456.0f,
            static_cast<float>(kvr::ziz_calib::SPEECH_FLOOR_OFF)};
}

// A finite float from random bits, or one of the special values.
inline float random_float(std::mt19937& rng) {
    static const std::vector<float> specials = special_values();
    if (rng() % 4 == 0) return specials[rng() % specials.size()];
    for (;;) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (std::isfinite(f)) return f;
    }
}

inline FloatArray random_array(std::mt19937& rng, std::vector<std::size_t> shape) {
    std::size_t n = 1;
    for (const auto s : shape) n *= s;
    std::vector<float> v(n);
    for (auto& x : v) x = random_float(rng);
    return FloatArray(std::move(v), std::move(shape));
}

struct Options {
    bool optional_arrays = true;  // eq, kappa, phi_prior, gate thresholds
    bool wind = true;
    bool front = true;
    bool tuning = true;
    std::string description = "A test array\nsecond line with \"quotes\", a \\ and */ inside\n";
};

// A valid record with `m` capsules and shapes as the reader gives them. Every float value is a float32.
inline Calibration make_calibration(int m, std::int64_t block_size, std::uint32_t seed, const Options& opt = {}) {
    std::mt19937 rng(seed);
    const auto f = static_cast<std::size_t>(block_size + 1);
    const auto mm = static_cast<std::size_t>(m);
    Calibration cal;
    cal.name = "Test array " + std::to_string(m) + "-mic (seed " + std::to_string(seed) + ")";
    for (int i = 0; i < m; ++i) cal.channels.push_back((i * 3 + 1) % 15);
    cal.block_size = block_size;
    cal.sample_rate = 48000;
    cal.w = random_array(rng, {f, mm, 2});
    cal.d = random_array(rng, {f, mm, 2});
    cal.nb = random_array(rng, {f});
    if (!opt.description.empty()) cal.description = opt.description;
    cal.nb_take_channels = 15;
    cal.ref_channel = m - 1;
    cal.omni_channel = 0;
    if (opt.optional_arrays) {
        cal.eq = random_array(rng, {f});
        cal.kappa = random_array(rng, {f});
        cal.phi_prior = random_array(rng, {f, mm, mm, 2});
        cal.gate_thresholds = FloatArray({-0.0f, 3.5f, std::numeric_limits<float>::denorm_min(), -40.0f}, {4});
    }
    if (opt.tuning) {
        cal.tuning = {{"talker_level_db", -28.0},
                      {"stat_nr", static_cast<double>(0.1f)},
                      {"dyn_post", -0.0},
                      {"speech_floor_db", kvr::ziz_calib::SPEECH_FLOOR_OFF},
                      {"gain_db", static_cast<double>(std::numeric_limits<float>::max())},
                      {"speech_band_db", static_cast<double>(std::numeric_limits<float>::denorm_min())}};
    }
    if (opt.wind) {
        Wind wd;
        wd.lf_ref_db = -40.0;
        wd.gain = 0.0;
        wd.lf_ref_db_per_channel = random_array(rng, {mm});
        wd.gain_per_channel = random_array(rng, {mm});
        cal.wind = wd;
    }
    if (opt.front) {
        Front fr;
        fr.omni_channel = 0;
        for (int i = 1; i < m; ++i) fr.gradients.push_back(i);
        fr.sign = random_array(rng, {fr.gradients.size()});
        fr.lobe = random_array(rng, {fr.gradients.size()});
        cal.front = fr;
    }
    return cal;
}

inline std::string array_diff(const std::string& what, const std::optional<FloatArray>& a,
                              const std::optional<FloatArray>& b) {
    if (a.has_value() != b.has_value()) return what + ": present in one record only";
    if (!a) return "";
    if (a->shape != b->shape) return what + ": shapes differ";
    if (a->values.size() != b->values.size()) return what + ": sizes differ";
    for (std::size_t i = 0; i < a->values.size(); ++i)
        if (bits(a->values[i]) != bits(b->values[i])) return what + "[" + std::to_string(i) + "] differs";
    return "";
}

// The first difference between two records, bit for bit ("" when identical).
inline std::string record_diff(const Calibration& a, const Calibration& b) {
    if (a.name != b.name) return "name";
    if (a.description != b.description) return "description";
    if (a.channels != b.channels) return "channels";
    if (a.block_size != b.block_size || a.sample_rate != b.sample_rate) return "framing";
    if (a.nb_take_channels != b.nb_take_channels || a.ref_channel != b.ref_channel || a.omni_channel != b.omni_channel)
        return "channel numbers";
    const std::pair<const char*, std::pair<const std::optional<FloatArray>*, const std::optional<FloatArray>*>>
        arrays[] = {{"w", {&a.w, &b.w}},
                    {"d", {&a.d, &b.d}},
                    {"nb", {&a.nb, &b.nb}},
                    {"eq", {&a.eq, &b.eq}},
                    {"kappa", {&a.kappa, &b.kappa}},
                    {"phi_prior", {&a.phi_prior, &b.phi_prior}},
                    {"gate_thresholds", {&a.gate_thresholds, &b.gate_thresholds}}};
    for (const auto& [name, pair] : arrays)
        if (auto d = array_diff(name, *pair.first, *pair.second); !d.empty()) return d;
    if (a.tuning.size() != b.tuning.size()) return "tuning keys";
    for (const auto& [k, v] : a.tuning) {
        const auto it = b.tuning.find(k);
        if (it == b.tuning.end() || std::bit_cast<std::uint64_t>(v) != std::bit_cast<std::uint64_t>(it->second))
            return "tuning " + k;
    }
    if (a.wind.has_value() != b.wind.has_value()) return "wind presence";
    if (a.wind) {
        if (std::bit_cast<std::uint64_t>(a.wind->lf_ref_db) != std::bit_cast<std::uint64_t>(b.wind->lf_ref_db) ||
            std::bit_cast<std::uint64_t>(a.wind->gain) != std::bit_cast<std::uint64_t>(b.wind->gain))
            return "wind scalars";
        if (auto d = array_diff("wind.lf", a.wind->lf_ref_db_per_channel, b.wind->lf_ref_db_per_channel); !d.empty())
            return d;
        if (auto d = array_diff("wind.gain", a.wind->gain_per_channel, b.wind->gain_per_channel); !d.empty()) return d;
    }
    if (a.front.has_value() != b.front.has_value()) return "front presence";
    if (a.front) {
        if (a.front->omni_channel != b.front->omni_channel || a.front->gradients != b.front->gradients)
            return "front channels";
        if (auto d = array_diff("front.sign", a.front->sign, b.front->sign); !d.empty()) return d;
        if (auto d = array_diff("front.lobe", a.front->lobe, b.front->lobe); !d.empty()) return d;
    }
    return "";
}

// ---- the description the C harnesses print (tests/plugins/ziz_describe.c) ------------------------------

inline std::string hex_bytes(const std::string& s) {
    std::string out;
    char buf[4];
    for (const unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
    }
    return out;
}

inline std::string floats_text(const std::vector<float>& v) {
    std::string out;
    char buf[16];
    for (const float f : v) {
        std::snprintf(buf, sizeof buf, " %08x", bits(f));
        out += buf;
    }
    return out;
}

inline std::string array_text(const std::optional<FloatArray>& a) {
    return a ? "[" + floats_text(a->values) + " ]" : std::string("NULL");
}

inline std::string u64_hex(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

inline std::uint64_t map_of(const std::vector<std::int64_t>& chans) {
    std::uint64_t m = 0;
    for (std::size_t i = 0; i < 16; ++i)
        m |= (i < chans.size() ? static_cast<std::uint64_t>(chans[i]) : 15u) << (4 * i);
    return m;
}

// What the C description of the struct made from `cal` must read. `empty_description_is_null`: the .ziz
// file writes an empty description as NULL, the native form as an empty string.
inline std::string expected_description(const Calibration& cal, bool empty_description_is_null) {
    const auto tuning = [&](const char* key) {
        const auto it = cal.tuning.find(key);
        return bits(it == cal.tuning.end() ? 0.0f : static_cast<float>(it->second));
    };
    char buf[64];
    std::string out;
    std::snprintf(buf, sizeof buf, "magic %08x\n", kvr::ziz_calib::MAGIC);
    out += buf;
    out += "name " + hex_bytes(cal.name) + "\n";
    const bool desc_null = !cal.description || (empty_description_is_null && cal.description->empty());
    out += "description " + (desc_null ? std::string("NULL") : hex_bytes(*cal.description)) + "\n";
    out += "version 1\n";
    out += "nb_channels " + std::to_string(cal.nb_channels()) + "\n";
    out += "nb_take_channels " + std::to_string(cal.nb_take_channels) + "\n";
    out += "ref_channel " + std::to_string(cal.ref_channel) + "\n";
    out += "omni_channel " + std::to_string(cal.omni_channel.value_or(15)) + "\n";
    out += "block_size " + std::to_string(cal.block_size) + "\n";
    out += "sample_rate " + std::to_string(cal.sample_rate) + "\n";
    out += "tuning_present " + std::to_string(cal.tuning_present()) + "\n";
    out += "map " + u64_hex(map_of(cal.channels)) + "\n";
    out += "w " + array_text(cal.w) + "\n";
    out += "d " + array_text(cal.d) + "\n";
    out += "nb " + array_text(cal.nb) + "\n";
    out += "eq " + array_text(cal.eq) + "\n";
    out += "kappa " + array_text(cal.kappa) + "\n";
    out += "phi_prior " + array_text(cal.phi_prior) + "\n";
    out += "gate" + floats_text(cal.gate_thresholds ? cal.gate_thresholds->values : std::vector<float>(4, 0.0f)) + "\n";
    for (const char* key : {"talker_level_db", "stat_nr", "dyn_post", "speech_floor_db", "gain_db", "speech_band_db"}) {
        std::snprintf(buf, sizeof buf, "%s %08x\n", key, tuning(key));
        out += buf;
    }
    if (cal.wind) {
        std::snprintf(buf, sizeof buf, "wind %08x %08x ", bits(static_cast<float>(cal.wind->lf_ref_db)),
                      bits(static_cast<float>(cal.wind->gain)));
        out += buf + array_text(cal.wind->lf_ref_db_per_channel) + " " + array_text(cal.wind->gain_per_channel) + "\n";
    } else {
        out += "wind NULL\n";
    }
    if (cal.front) {
        out += "front " + std::to_string(cal.front->omni_channel) + " " + std::to_string(cal.front->gradients.size()) +
               " " + u64_hex(map_of(cal.front->gradients)) + " [" + floats_text(cal.front->sign.values) + " ] " +
               array_text(cal.front->lobe) + "\n";
    } else {
        out += "front NULL\n";
    }
    return out;
}

// ---- ZIZ1 containers ------------------------------------------------------------------------------------

struct Ziz1Array {
    std::string key;
    std::string dtype;               // "f32" or "c64"
    std::vector<std::size_t> shape;  // the array's own shape (complex values counted once)
    std::vector<float> values;       // float32 values ((re, im) pairs for c64)
};

// Magic, header length, the header text padded with spaces to a multiple of 8 bytes, the data, the CRC-32.
inline std::vector<std::uint8_t> assemble_ziz1(std::string text, const std::vector<std::uint8_t>& data) {
    while ((8 + text.size()) % 8) text += ' ';
    std::vector<std::uint8_t> out = {'Z', 'I', 'Z', '1'};
    const auto h = static_cast<std::uint32_t>(text.size());
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(h >> (8 * b)));
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), data.begin(), data.end());
    const auto crc = static_cast<std::uint32_t>(crc32(0L, out.data(), static_cast<uInt>(out.size())));
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(crc >> (8 * b)));
    return out;
}

// A ZIZ1 container as the calibrator lays it out: magic, header length, compact JSON header padded with
// spaces so the data area starts at a multiple of 8, arrays at 8-byte boundaries, CRC-32.
inline std::vector<std::uint8_t> make_ziz1(nlohmann::ordered_json header, const std::vector<Ziz1Array>& arrays) {
    std::vector<std::uint8_t> data;
    nlohmann::ordered_json table = nlohmann::ordered_json::object();
    for (const auto& a : arrays) {
        while (data.size() % 8) data.push_back(0);
        table[a.key] = {
            {"dtype", a.dtype}, {"shape", a.shape}, {"offset", data.size()}, {"nbytes", a.values.size() * 4}};
        for (const float f : a.values)
            for (int b = 0; b < 4; ++b) data.push_back(static_cast<std::uint8_t>(bits(f) >> (8 * b)));
    }
    while (data.size() % 8) data.push_back(0);
    if (!arrays.empty()) header["arrays"] = table;
    return assemble_ziz1(header.dump(), data);
}

// Recomputes the CRC of a container after a test changed it.
inline void fix_crc(std::vector<std::uint8_t>& raw) {
    if (raw.size() < 4) return;
    const auto crc = static_cast<std::uint32_t>(crc32(0L, raw.data(), static_cast<uInt>(raw.size() - 4)));
    for (int b = 0; b < 4; ++b)
        raw[raw.size() - 4 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(crc >> (8 * b));
}

// A typical container: M capsules, hop `hop`, every array, wind, front, metadata.
inline std::vector<std::uint8_t> typical_ziz1(int m, int hop, std::uint32_t seed) {
    std::mt19937 rng(seed);
    const auto f = static_cast<std::size_t>(hop + 1);
    const auto mm = static_cast<std::size_t>(m);
    const auto values = [&](std::size_t n) {
        std::vector<float> v(n);
        for (auto& x : v) x = random_float(rng);
        return v;
    };
    nlohmann::ordered_json header;
    header["format"] = "ziz-1";
    std::vector<int> chans;
    for (int i = 0; i < m; ++i) chans.push_back(i);
    header["channels"] = chans;
    header["ref"] = 0;
    header["nfft"] = 2 * hop;
    header["hop"] = hop;
    header["sr"] = 48000;
    header["gain_db"] = 6.0;
    nlohmann::ordered_json meta;
    meta["omni_ch"] = 0;
    meta["wind_lf_ref"] = -40.0;
    meta["wind_gain"] = 0.5;
    meta["wind_lf_ref_ch"] = std::vector<double>(mm, -41.0);
    meta["wind_gain_ch"] = std::vector<double>(mm, 0.25);
    meta["source"] = "take7";
    meta["front"] = {{"omni", 0}, {"grads", {1}}, {"sign", {1.0}}, {"lobe", {0.5}}};
    meta["name"] = "Lab array";
    meta["take_channels"] = 8;
    meta["stat_nr"] = 0.5;
    meta["speech_floor_db"] = nullptr;
    meta["author"] = "custom";
    meta["created"] = "2026-01-02 03:04:05";
    header["meta"] = meta;
    return make_ziz1(header, {{"w", "c64", {f, mm}, values(f * mm * 2)},
                              {"d", "c64", {f, mm}, values(f * mm * 2)},
                              {"eq", "f32", {f}, values(f)},
                              {"kappa", "f32", {f}, values(f)},
                              {"nb", "f32", {f}, values(f)},
                              {"gate_thr", "f32", {4}, values(4)},
                              {"phi_prior", "c64", {f, mm, mm}, values(f * mm * mm * 2)}});
}

}  // namespace ziz_test
