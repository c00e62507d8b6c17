// ZIZ1 writing: the header JSON in the common writer's compact ASCII style, arrays laid out with 8-byte
// alignment, and zlib's CRC-32 over the whole body.
#include "calibrator/record/ziz.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <variant>

#include "calibrator/base/file_io_internal.h"
#include "calibrator/record/calfile_internal.h"
#include "common/json_reader.h"
#include "common/json_writer.h"
#include "plugins/ziz_calib.h"

namespace kvr::calibrator::ziz {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* WIND_META_[] = {"omni_ch", "wind_lf_ref", "wind_gain", "wind_lf_ref_ch", "wind_gain_ch"};
constexpr const char* CARRIED_WHEN_SET[] = {"source",        "device",        "preset",    "front",
                                            "name",          "kit",           "eq_target", "talker_level_db",
                                            "take_channels", "speech_band_db"};
constexpr const char* CARRIED_ALWAYS[] = {"stat_nr", "dyn_post", "speech_floor_db"};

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
    if (!out.contains("created")) out["created"] = created_stamp(clock);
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
        table[field] = Json{
            {"dtype", complex ? "c64" : "f32"}, {"shape", shape}, {"offset", start}, {"nbytes", bytes.size() - start}};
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
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    append_u32(body, static_cast<std::uint32_t>(crc));
    return body;
}

}  // namespace kvr::calibrator::ziz

namespace kvr::calibrator::ziz {
namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void refuse(const std::string& message) { throw InvalidValueError(message); }

const Json& required(const Json& header, const char* key) {
    const auto it = header.find(key);
    if (it == header.end()) refuse(std::string("the .ziz header has no '") + key + "'");
    return *it;
}

struct DecodedArray {
    std::string dtype;
    Shape shape;
    std::string_view bytes;
};

DecodedArray locate(const std::string& name, const Json& entry, std::string_view data) {
    if (!entry.is_object()) refuse("the .ziz array entry '" + name + "' is not an object");
    const Json& dtype = required(entry, "dtype");
    if (!dtype.is_string() || (dtype != "c64" && dtype != "f32")) {
        refuse("the .ziz array '" + name + "' has an unknown dtype " + json_writer::py_repr(dtype));
    }
    const long long offset = json_integer(required(entry, "offset"), "the .ziz header's offset of '" + name + "'");
    const long long nbytes = json_integer(required(entry, "nbytes"), "the .ziz header's nbytes of '" + name + "'");
    if (offset < 0 || nbytes < 0) refuse("the .ziz array '" + name + "' has a negative offset or size");
    if (static_cast<unsigned long long>(offset) > data.size() ||
        static_cast<unsigned long long>(nbytes) > data.size() - static_cast<std::size_t>(offset)) {
        refuse("the .ziz array '" + name + "' reaches past the end of the data");
    }
    const std::size_t element = dtype == "c64" ? 8 : 4;
    if (static_cast<std::size_t>(nbytes) % element != 0) {
        refuse("the .ziz array '" + name + "' does not hold a whole number of elements");
    }
    const Json& shape_json = required(entry, "shape");
    if (!shape_json.is_array()) refuse("the .ziz array '" + name + "' has no shape list");
    Shape shape;
    unsigned long long count = 1;
    for (const Json& extent : shape_json) {
        const long long n = json_integer(extent, "the .ziz header's shape of '" + name + "'");
        if (n < 0) refuse("the .ziz array '" + name + "' has a negative dimension");
        if (n != 0 && count > std::numeric_limits<unsigned long long>::max() / static_cast<unsigned long long>(n)) {
            refuse("the .ziz array '" + name + "' has a shape too large to hold");
        }
        count *= static_cast<unsigned long long>(n);
        shape.push_back(n);
    }
    if (count != static_cast<std::size_t>(nbytes) / element) {
        refuse("the .ziz array '" + name + "' has a shape that does not match its " + std::to_string(nbytes) +
               " bytes");
    }
    return {dtype.get<std::string>(), std::move(shape),
            data.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(nbytes))};
}

float float_at(std::string_view bytes, std::size_t index) {
    float value;
    std::memcpy(&value, bytes.data() + 4 * index, 4);
    return value;
}

// The array widened to double precision: complex doubles for c64, doubles for f32.
std::variant<CalFile::ComplexArray, CalFile::RealArray> widen(const DecodedArray& a) {
    if (a.dtype == "c64") {
        std::vector<std::complex<double>> values(a.bytes.size() / 8);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = {float_at(a.bytes, 2 * i), float_at(a.bytes, 2 * i + 1)};
        return CalFile::ComplexArray(a.shape, std::move(values));
    }
    std::vector<double> values(a.bytes.size() / 4);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = float_at(a.bytes, i);
    return CalFile::RealArray(a.shape, std::move(values));
}

// A field's array from the decoded table: complex fields take complex values and real fields real ones (a real
// array stored as c64 keeps its real parts; a complex field stored as f32 gets zero imaginary parts).
template <class A>
std::optional<A> field(const std::map<std::string, std::variant<CalFile::ComplexArray, CalFile::RealArray>>& arrays,
                       const std::string& name) {
    const auto it = arrays.find(name);
    if (it == arrays.end()) return std::nullopt;
    if (const A* same = std::get_if<A>(&it->second)) return *same;
    if constexpr (std::is_same_v<A, CalFile::ComplexArray>)
        return std::get<CalFile::RealArray>(it->second).cast<std::complex<double>>();
    else {
        const CalFile::ComplexArray& c = std::get<CalFile::ComplexArray>(it->second);
        CalFile::RealArray r(c.shape());
        for (Index i = 0; i < c.size(); ++i) r[i] = c[i].real();
        return r;
    }
}

}  // namespace

CalFile from_bytes(std::string_view buf) {
    const std::string bytes(buf);  // a private copy: the caller's buffer may change while we read
    const auto split = ziz_calib::split_ziz1(bytes);
    if (const ziz_calib::Ziz1Fault* fault = std::get_if<ziz_calib::Ziz1Fault>(&split)) {
        switch (*fault) {
            case ziz_calib::Ziz1Fault::not_ziz1: refuse("not a Generalized Beamformer calibration (.ziz)");
            case ziz_calib::Ziz1Fault::checksum: refuse(".ziz checksum failed: the file is damaged or truncated");
            case ziz_calib::Ziz1Fault::header_past_end:
                refuse("the .ziz header length reaches past the end of the file");
        }
    }
    const auto& [header_text, data] = std::get<ziz_calib::Ziz1Parts>(split);
    const Json header = json_reader::parse(header_text);
    if (!header.is_object()) refuse("the .ziz header is not a JSON object");
    const auto format = header.find("format");
    if (format == header.end() || *format != FORMAT) {
        refuse("unsupported .ziz format " +
               (format == header.end() ? std::string("None") : json_writer::py_repr(*format)) + " (this reads ziz-1)");
    }
    const Json& table = required(header, "arrays");
    if (!table.is_object()) refuse("the .ziz array table is not an object");
    std::map<std::string, std::variant<CalFile::ComplexArray, CalFile::RealArray>> arrays;
    for (const auto& [name, entry] : table.items()) {
        const DecodedArray located = locate(name, entry, data);
        auto widened = widen(located);
        if (name == "w" || name == "d" || name == "eq" || name == "kappa" || name == "nb" || name == "gate_thr" ||
            name == "phi_prior") {
            arrays.insert_or_assign(name, std::move(widened));
        }
    }
    const Json& channels_json = required(header, "channels");
    if (!channels_json.is_array()) refuse("the .ziz header's channels is not a list");
    std::vector<long long> channels;
    for (const Json& c : channels_json) channels.push_back(json_integer(c, "the .ziz header's channel"));
    const long long ref = json_integer(required(header, "ref"), "the .ziz header's ref");
    const long long nfft = json_integer(required(header, "nfft"), "the .ziz header's nfft");
    const long long hop = json_integer(required(header, "hop"), "the .ziz header's hop");
    const long long sr = json_integer(required(header, "sr"), "the .ziz header's sr");
    CalFile cal(field<CalFile::ComplexArray>(arrays, "w"), field<CalFile::RealArray>(arrays, "nb"), std::move(channels),
                ref, nfft, hop, sr);
    cal.d = field<CalFile::ComplexArray>(arrays, "d");
    cal.eq = field<CalFile::RealArray>(arrays, "eq");
    cal.kappa = field<CalFile::RealArray>(arrays, "kappa");
    cal.gate_thr = field<CalFile::RealArray>(arrays, "gate_thr");
    cal.phi_prior = field<CalFile::ComplexArray>(arrays, "phi_prior");
    if (const auto gain = header.find("gain_db"); gain != header.end() && !gain->is_null()) {
        if (!gain->is_number()) refuse("the .ziz header's gain_db is not a number");
        cal.gain_db = gain->get<double>();
    }
    const auto meta = header.find("meta");
    if (meta != header.end() && !meta->is_null() && !meta->is_object())
        refuse("the .ziz header's meta is not an object");
    cal.meta = meta != header.end() && meta->is_object() ? *meta : Json::object();
    cal.meta["format"] = FORMAT;
    return cal;
}

std::filesystem::path ziz_path(const std::filesystem::path& path) {
    const std::string file = path.filename().string();
    const std::size_t dot = file.rfind('.');
    const bool has_ext = dot != std::string::npos && dot != 0 && dot + 1 != file.size();
    std::string ext = has_ext ? file.substr(dot) : "";
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == EXT) return path;
    return path.parent_path() / ((has_ext ? file.substr(0, dot) : file) + std::string(EXT));
}

std::filesystem::path save(const CalFile& cal, const std::filesystem::path& path, const std::string& name,
                           const std::optional<Json>& meta, const Clock& clock) {
    const std::filesystem::path target = ziz_path(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    const std::string file = target.filename().string();
    const std::size_t dot = file.rfind('.');
    const std::string stem = file.substr(0, dot);
    write_atomically(target, to_bytes(cal, name.empty() ? stem : name, meta, clock));
    return target;
}

CalFile load(const std::filesystem::path& path) {
    const std::optional<std::string> bytes = read_capped_file(path, capped_read::CALIBRATION_FILE);
    if (!bytes) {
        throw std::filesystem::filesystem_error("cannot read", path,
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    }
    return from_bytes(*bytes);
}

}  // namespace kvr::calibrator::ziz
