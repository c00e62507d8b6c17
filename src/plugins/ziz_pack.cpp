// A calibration laid out for kit plugins: one self-contained block for a wasm32 plugin's linear memory
// (`pack_wasm32`) and native structs for a native 64-bit plugin (`to_native`). Both copy every value and
// run `check` (and the C-width test) first, so a plugin never sees an invalid or truncated calibration.
#include <bit>
#include <cstring>
#include <limits>

#include "kvblock_generalized_beamformer.h"
#include "plugins/ziz_calib.h"
#include "plugins/ziz_calib_internal.h"

namespace kvr::ziz_calib {

namespace {

constexpr std::uint32_t WIND_OFFSET = 112;   // after the 112-byte calibration struct
constexpr std::uint32_t FRONT_OFFSET = 128;  // after the 16-byte wind struct
constexpr std::uint32_t ITEMS_OFFSET = 152;  // after the 24-byte front struct

std::vector<std::uint8_t> float_bytes(const std::vector<float>& values) {
    std::vector<std::uint8_t> out(values.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto bits = std::bit_cast<std::uint32_t>(values[i]);
        for (int b = 0; b < 4; ++b)
            out[i * 4 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
    return out;
}

std::vector<std::uint8_t> cstr_bytes(const std::string& s) {
    std::vector<std::uint8_t> out(s.begin(), s.end());
    out.push_back(0);
    return out;
}

struct Layout {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> items;
    std::vector<std::uint64_t> offsets;  // of each item, from the block's start
    std::uint64_t size = ITEMS_OFFSET;

    std::uint64_t offset_of(std::string_view key) const {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].first == key) return offsets[i];
        return 0;
    }
};

Layout layout(const Calibration& cal) {
    cal.check();
    check_c_widths(cal);
    Layout l;
    l.items = detail::blocks(cal);
    std::uint64_t offset = ITEMS_OFFSET;
    for (const auto& [key, bytes] : l.items) {
        offset = (offset + 7) & ~std::uint64_t{7};
        l.offsets.push_back(offset);
        offset += bytes.size();
    }
    l.size = offset;
    if (l.size > std::numeric_limits<std::uint32_t>::max())
        throw ZizError("the calibration needs " + std::to_string(l.size) + " bytes, more than a wasm32 memory holds");
    return l;
}

void put_u8(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v) { b[at] = static_cast<std::uint8_t>(v); }
void put_le(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put_f32(std::vector<std::uint8_t>& b, std::size_t at, float f) {
    put_le(b, at, std::bit_cast<std::uint32_t>(f), 4);
}

float tuning_value(const Calibration& cal, std::string_view key) {
    const auto it = cal.tuning.find(std::string(key));
    return it == cal.tuning.end() ? 0.0f : static_cast<float>(it->second);
}

}  // namespace

namespace detail {

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> blocks(const Calibration& cal) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    out.emplace_back("name", cstr_bytes(cal.name));
    if (cal.description && !cal.description->empty()) out.emplace_back("description", cstr_bytes(*cal.description));
    const std::pair<const char*, const std::optional<FloatArray>*> arrays[] = {
        {"w", &cal.w},   {"d", &cal.d},         {"nb", &cal.nb},
        {"eq", &cal.eq}, {"kappa", &cal.kappa}, {"phi_prior", &cal.phi_prior}};
    for (const auto& [key, arr] : arrays)
        if (*arr) out.emplace_back(key, float_bytes(f32(**arr)));
    if (cal.wind) {
        if (cal.wind->lf_ref_db_per_channel)
            out.emplace_back("wind.lf_ref_db_per_channel", float_bytes(f32(*cal.wind->lf_ref_db_per_channel)));
        if (cal.wind->gain_per_channel)
            out.emplace_back("wind.gain_per_channel", float_bytes(f32(*cal.wind->gain_per_channel)));
    }
    if (cal.front) {
        out.emplace_back("front.sign", float_bytes(f32(cal.front->sign)));
        if (cal.front->lobe) out.emplace_back("front.lobe", float_bytes(f32(*cal.front->lobe)));
    }
    return out;
}

}  // namespace detail

std::uint32_t wasm32_size(const Calibration& cal) { return static_cast<std::uint32_t>(layout(cal).size); }

std::vector<std::uint8_t> pack_wasm32(const Calibration& cal, std::uint32_t base) {
    const Layout l = layout(cal);
    // Every pointer is base + an offset inside the block: it must not wrap around the 32-bit address space.
    if (static_cast<std::uint64_t>(base) + l.size > (std::uint64_t{1} << 32))
        throw ZizError("the calibration block (" + std::to_string(l.size) +
                       " bytes) does not fit in wasm32 memory at " + std::to_string(base));
    std::vector<std::uint8_t> b(static_cast<std::size_t>(l.size), 0);
    for (std::size_t i = 0; i < l.items.size(); ++i)
        if (!l.items[i].second.empty())
            std::memcpy(b.data() + l.offsets[i], l.items[i].second.data(), l.items[i].second.size());
    const auto addr = [&](std::string_view key) -> std::uint64_t {
        for (std::size_t i = 0; i < l.items.size(); ++i)
            if (l.items[i].first == key) return base + l.offsets[i];
        return 0;
    };

    std::uint64_t wind_ptr = 0, front_ptr = 0;
    if (cal.wind) {
        wind_ptr = base + WIND_OFFSET;
        put_f32(b, WIND_OFFSET + 0, static_cast<float>(cal.wind->lf_ref_db));
        put_f32(b, WIND_OFFSET + 4, static_cast<float>(cal.wind->gain));
        put_le(b, WIND_OFFSET + 8, addr("wind.lf_ref_db_per_channel"), 4);
        put_le(b, WIND_OFFSET + 12, addr("wind.gain_per_channel"), 4);
    }
    if (cal.front) {
        front_ptr = base + FRONT_OFFSET;
        put_u8(b, FRONT_OFFSET + 0, static_cast<std::uint64_t>(cal.front->omni_channel));
        put_u8(b, FRONT_OFFSET + 1, cal.front->gradients.size());
        put_le(b, FRONT_OFFSET + 8, detail::channel_map(cal.front->gradients), 8);
        put_le(b, FRONT_OFFSET + 16, addr("front.sign"), 4);
        put_le(b, FRONT_OFFSET + 20, addr("front.lobe"), 4);
    }

    put_le(b, 0, MAGIC, 4);
    put_le(b, 4, addr("name"), 4);
    put_le(b, 8, addr("description"), 4);
    put_u8(b, 12, VERSION_1);
    put_u8(b, 13, static_cast<std::uint64_t>(cal.nb_channels()));
    put_u8(b, 14, static_cast<std::uint64_t>(cal.nb_take_channels));
    put_u8(b, 15, static_cast<std::uint64_t>(cal.ref_channel));
    put_u8(b, 16, static_cast<std::uint64_t>(cal.omni_channel.value_or(CHANNEL_INVALID)));
    put_le(b, 18, static_cast<std::uint64_t>(cal.block_size), 2);
    put_le(b, 20, static_cast<std::uint64_t>(cal.sample_rate), 4);
    put_le(b, 24, cal.tuning_present(), 4);
    put_le(b, 32, detail::channel_map(cal.channels), 8);
    const char* keys[] = {"w", "d", "nb", "eq", "kappa", "phi_prior"};
    for (std::size_t i = 0; i < 6; ++i) put_le(b, 40 + 4 * i, addr(keys[i]), 4);
    for (std::size_t i = 0; i < static_cast<std::size_t>(GATE_BANDS); ++i)
        put_f32(b, 64 + 4 * i, cal.gate_thresholds ? cal.gate_thresholds->values[i] : 0.0f);
    for (std::size_t i = 0; i < TUNING.size(); ++i) put_f32(b, 80 + 4 * i, tuning_value(cal, TUNING[i].key));
    put_le(b, 100, wind_ptr, 4);
    put_le(b, 104, front_ptr, 4);
    put_f32(b, 108, tuning_value(cal, "speech_band_db"));
    return b;
}

namespace {

// Owns every allocation the native structs point into; the calibration struct comes first.
struct NativeStorage {
    kvblock_generalized_beamformer_calib_t calib{};
    std::unique_ptr<kvblock_generalized_beamformer_calib_wind_t> wind;
    std::unique_ptr<kvblock_generalized_beamformer_calib_front_t> front;
    std::vector<std::unique_ptr<char[]>> strings;
    std::vector<std::unique_ptr<float[]>> arrays;

    const char* cstr(const std::string& s) {
        auto p = std::make_unique<char[]>(s.size() + 1);  // zero-filled
        if (!s.empty()) std::memcpy(p.get(), s.data(), s.size());
        strings.push_back(std::move(p));
        return strings.back().get();
    }
    const float* arr(const std::optional<FloatArray>& a) {
        if (!a) return nullptr;
        auto p = std::make_unique<float[]>(a->values.size());  // zero-filled; never null, even when empty
        if (!a->values.empty()) std::memcpy(p.get(), a->values.data(), a->values.size() * sizeof(float));
        arrays.push_back(std::move(p));
        return arrays.back().get();
    }
};

}  // namespace

NativeCalibration to_native(const Calibration& cal) {
    cal.check();
    check_c_widths(cal);
    auto st = std::make_shared<NativeStorage>();
    auto& c = st->calib;
    c.magic = MAGIC;
    c.name = st->cstr(cal.name);
    c.description = cal.description ? st->cstr(*cal.description) : nullptr;
    c.version = static_cast<std::uint8_t>(VERSION_1);
    c.nb_channels = static_cast<std::uint8_t>(cal.nb_channels());
    c.nb_take_channels = static_cast<std::uint8_t>(cal.nb_take_channels);
    c.ref_channel = static_cast<std::uint8_t>(cal.ref_channel);
    c.omni_channel = static_cast<std::uint8_t>(cal.omni_channel.value_or(CHANNEL_INVALID));
    c.block_size = static_cast<std::uint16_t>(cal.block_size);
    c.sample_rate = static_cast<std::uint32_t>(cal.sample_rate);
    c.tuning_present = cal.tuning_present();
    c.take_to_calib_channel_map = detail::channel_map(cal.channels);
    c.w = st->arr(cal.w);
    c.d = st->arr(cal.d);
    c.nb = st->arr(cal.nb);
    c.eq = st->arr(cal.eq);
    c.kappa = st->arr(cal.kappa);
    c.phi_prior = st->arr(cal.phi_prior);
    if (cal.gate_thresholds)
        for (std::size_t i = 0; i < static_cast<std::size_t>(GATE_BANDS); ++i)
            c.gate_thresholds[i] = cal.gate_thresholds->values[i];
    c.talker_level_db = tuning_value(cal, "talker_level_db");
    c.stat_nr = tuning_value(cal, "stat_nr");
    c.dyn_post = tuning_value(cal, "dyn_post");
    c.speech_floor_db = tuning_value(cal, "speech_floor_db");
    c.gain_db = tuning_value(cal, "gain_db");
    c.speech_band_db = tuning_value(cal, "speech_band_db");
    if (cal.wind) {
        st->wind = std::make_unique<kvblock_generalized_beamformer_calib_wind_t>();
        st->wind->lf_ref_db = static_cast<float>(cal.wind->lf_ref_db);
        st->wind->gain = static_cast<float>(cal.wind->gain);
        st->wind->lf_ref_db_per_channel = st->arr(cal.wind->lf_ref_db_per_channel);
        st->wind->gain_per_channel = st->arr(cal.wind->gain_per_channel);
        c.wind = st->wind.get();
    }
    if (cal.front) {
        st->front = std::make_unique<kvblock_generalized_beamformer_calib_front_t>();
        st->front->omni_channel = static_cast<std::uint8_t>(cal.front->omni_channel);
        st->front->nb_gradients = static_cast<std::uint8_t>(cal.front->gradients.size());
        st->front->gradient_channel_map = detail::channel_map(cal.front->gradients);
        st->front->sign = st->arr(std::optional<FloatArray>(cal.front->sign));
        st->front->lobe = st->arr(cal.front->lobe);
        c.front = st->front.get();
    }
    NativeCalibration out;
    out.calib = &st->calib;
    out.size = sizeof(kvblock_generalized_beamformer_calib_t);
    out.keep = std::move(st);
    return out;
}

}  // namespace kvr::ziz_calib
