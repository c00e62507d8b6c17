// ZIZ1 writing: the header JSON in the common writer's compact ASCII style, arrays laid out with 8-byte
// alignment, and zlib's CRC-32 over the whole body.
#include "calibrator/ziz.h"

#include <zlib.h>

#include <bit>
#include <cstring>
#include <ctime>

#include "common/json_writer.h"

namespace kvr::calibrator::ziz {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* WIND_META_[] = {"omni_ch", "wind_lf_ref", "wind_gain", "wind_lf_ref_ch", "wind_gain_ch"};
constexpr const char* CARRIED_WHEN_SET[] = {"source", "device", "preset", "front", "name", "kit", "eq_target",
                                            "talker_level_db", "take_channels", "speech_band_db"};
constexpr const char* CARRIED_ALWAYS[] = {"stat_nr", "dyn_post", "speech_floor_db"};

std::string local_time_text(const Clock& clock) {
    const auto now = clock ? clock() : std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Steps 1-6 of the header's metadata.
Json header_meta(const CalFile& cal, const std::string& name, const std::optional<Json>& extra, const Clock& clock) {
    const Json source = cal.meta.is_object() ? cal.meta : Json::object();
    Json out = Json::object();
    for (const char* key : WIND_META_) {
        if (source.contains(key)) out[key] = source.at(key);
    }
    for (const char* key : CARRIED_WHEN_SET) {
        if (source.contains(key) && meta_value_set(source.at(key))) out[key] = source.at(key);
    }
    for (const char* key : CARRIED_ALWAYS) {
        if (source.contains(key)) out[key] = source.at(key);
    }
    if (extra && extra->is_object()) {
        for (const auto& [key, value] : extra->items()) out[key] = value;
    }
    if (!out.contains("created")) out["created"] = local_time_text(clock);
    std::string final_name;
    if (!name.empty()) {
        final_name = name;
    } else if (out.contains("name") && meta_value_set(out.at("name"))) {
        final_name = json_writer::py_str(out.at("name"));
    }
    out["name"] = final_name;
    return out;
}

struct DataPart {
    Json table = Json::object();
    std::string bytes;

    template <class S>
    void add(const char* field, const NdArray<S>& array) {
        const bool complex = is_complex_v<S>;
        const std::size_t start = bytes.size();
        for (Index i = 0; i < array.size(); ++i) {
            if constexpr (is_complex_v<S>) {
                append(static_cast<float>(array[i].real()));
                append(static_cast<float>(array[i].imag()));
            } else {
                append(static_cast<float>(array[i]));
            }
        }
        Json shape = Json::array();
        for (Index extent : array.shape()) shape.push_back(extent);
        if (array.ndim() == 0) shape.push_back(1);
        table[field] = Json{{"dtype", complex ? "c64" : "f32"},
                            {"shape", shape},
                            {"offset", start},
                            {"nbytes", bytes.size() - start}};
        bytes.append((8 - bytes.size() % 8) % 8, '\0');
    }
    void append(float value) {
        static_assert(std::endian::native == std::endian::little, "ZIZ1 stores little-endian values");
        char raw[4];
        std::memcpy(raw, &value, 4);
        bytes.append(raw, 4);
    }
};

void append_u32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string to_bytes(const CalFile& cal, const std::string& name, const std::optional<Json>& meta, const Clock& clock) {
    if (!cal.w) throw InvalidValueError("a .ziz needs beam weights; this calibration has none");
    const Json header_meta_object = header_meta(cal, name, meta, clock);
    DataPart data;
    data.add("w", *cal.w);
    if (cal.d) data.add("d", *cal.d);
    if (cal.eq) data.add("eq", *cal.eq);
    if (cal.kappa) data.add("kappa", *cal.kappa);
    if (cal.nb) data.add("nb", *cal.nb);
    if (cal.gate_thr) data.add("gate_thr", *cal.gate_thr);
    if (cal.phi_prior) data.add("phi_prior", *cal.phi_prior);
    Json header = Json::object();
    header["format"] = FORMAT;
    header["channels"] = cal.channels;
    header["ref"] = cal.ref;
    header["nfft"] = cal.nfft;
    header["hop"] = cal.hop;
    header["sr"] = cal.sr;
    header["gain_db"] = cal.gain_db ? Json(*cal.gain_db) : Json(nullptr);
    header["arrays"] = data.table;
    header["meta"] = header_meta_object;
    std::string text = json_writer::dump(header, json_writer::compact(true));
    text.append((8 - text.size() % 8) % 8, ' ');
    std::string body(MAGIC);
    append_u32(body, static_cast<std::uint32_t>(text.size()));
    body += text;
    body += data.bytes;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    append_u32(body, static_cast<std::uint32_t>(crc));
    return body;
}

}  // namespace kvr::calibrator::ziz
