// The .npz calibration file of CalFile: NPY members in a deflated ZIP, the meta map as one-line ASCII JSON.
#include <bit>
#include <cstring>
#include <map>

#include "calibrator/base/file_io_internal.h"
#include "calibrator/record/calfile.h"
#include "calibrator/record/calfile_internal.h"
#include "common/json_reader.h"
#include "calibrator/base/npy_internal.h"
#include "common/json_writer.h"
#include "npz/format_error.h"
#include "npz/npy_values.h"

namespace kvr::calibrator {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;
static_assert(std::endian::native == std::endian::little, "NPY members are stored little-endian");

template <class S>
NpyArray stored(const NdArray<S>& array) {
    NpyArray out;
    out.descr = is_complex_v<S> ? "<c8" : "<f4";
    out.shape = array.shape();
    out.data.resize(static_cast<std::size_t>(array.size()) * (is_complex_v<S> ? 8 : 4));
    for (Index i = 0; i < array.size(); ++i) {
        float parts[2];
        if constexpr (is_complex_v<S>) {
            parts[0] = static_cast<float>(array[i].real());
            parts[1] = static_cast<float>(array[i].imag());
        } else {
            parts[0] = static_cast<float>(array[i]);
        }
        std::memcpy(out.data.data() + static_cast<std::size_t>(i) * (is_complex_v<S> ? 8 : 4), parts,
                    is_complex_v<S> ? 8 : 4);
    }
    return out;
}

// A 0-d '<U{n}' array of an ASCII text (each character one 32-bit code point).
NpyArray text_array(const std::string& ascii) {
    auto [descr, body] = npz::text_array({ascii});
    return NpyArray{std::move(descr), Shape{}, std::move(body)};
}

// The text of a '<U' array of one element, as UTF-8 (code points checked; trailing NULs dropped as NumPy does).
std::string text_of(const NpyArray& array) {
    if (array.descr.compare(0, 2, "<U") != 0) throw InvalidValueError("the calibration's meta is not a text");
    if (array.data.size() % 4 != 0 || array.data.size() / 4 != std::stoull(array.descr.substr(2))) {
        throw InvalidValueError("the calibration's meta is not one text");
    }
    try {
        return npz::as_texts(npz::NpyArray{array.descr, {}, array.data}).at(0);
    } catch (const npz::FormatError&) {
        throw InvalidValueError("the calibration's meta is not valid text");
    }
}

// A member's values widened to double precision, complex or real as the field holds them (a real field keeps
// the real part of complex values).
template <class S>
NdArray<S> widened(const NpyArray& a, const std::string& field) {
    if (a.descr != "<c8" && a.descr != "<c16" && a.descr != "<f4" && a.descr != "<f8") {
        throw InvalidValueError("the calibration's " + field + " holds " + a.descr + " values");
    }
    const std::size_t count = a.data.size() / *npz::element_size(a.descr);
    const std::vector<std::complex<double>> wide = npz::as_complex(npz::NpyArray{a.descr, {count}, a.data});
    std::vector<S> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        if constexpr (is_complex_v<S>) {
            values[i] = wide[i];
        } else {
            values[i] = wide[i].real();
        }
    }
    return NdArray<S>(a.shape, std::move(values));
}

}  // namespace

fs::path CalFile::save(const fs::path& path, const CreatedClock& clock) const {
    const std::string text = path.string();
    const fs::path target =
        text.size() >= 4 && text.compare(text.size() - 4, 4, ".npz") == 0 ? path : fs::path(text + ".npz");
    if (target.has_parent_path()) fs::create_directories(target.parent_path());
    std::vector<std::pair<std::string, NpyArray>> arrays;
    if (w) arrays.emplace_back("w", stored(*w));
    if (nb) arrays.emplace_back("nb", stored(*nb));
    if (g_wpe) arrays.emplace_back("g_wpe", stored(*g_wpe));
    if (eq) arrays.emplace_back("eq", stored(*eq));
    if (d) arrays.emplace_back("d", stored(*d));
    if (kappa) arrays.emplace_back("kappa", stored(*kappa));
    if (gate_thr) arrays.emplace_back("gate_thr", stored(*gate_thr));
    Json stored_meta = meta.is_object() ? meta : Json::object();
    if (gain_db) stored_meta["gain_db"] = *gain_db;
    stored_meta["ref_ch"] = ref_channel();
    stored_meta["format"] = calfile::FORMAT;
    stored_meta["channels"] = channels;
    stored_meta["ref"] = ref;
    stored_meta["nfft"] = nfft;
    stored_meta["hop"] = hop;
    stored_meta["sr"] = sr;
    stored_meta["wpe_taps"] = wpe_taps;
    stored_meta["wpe_delay"] = wpe_delay;
    stored_meta["created"] = created_stamp(clock);
    std::vector<std::pair<std::string, std::string>> members;
    members.emplace_back("meta.npy",
                         npy_bytes(text_array(json_writer::dump(stored_meta, json_writer::one_line(true)))));
    for (const auto& [name, array] : arrays) members.emplace_back(name + ".npy", npy_bytes(array));
    write_atomically(target, zip_bytes(members));
    return path;
}

CalFile CalFile::load(const fs::path& path) {
    const std::optional<std::string> bytes = read_capped_file(path, capped_read::CALIBRATION_FILE);
    if (!bytes)
        throw fs::filesystem_error("cannot read", path, std::make_error_code(std::errc::no_such_file_or_directory));
    std::map<std::string, NpyArray> entries;
    for (auto& [name, data] : read_zip(*bytes)) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".npy") == 0) {
            entries.insert_or_assign(name.substr(0, name.size() - 4), parse_npy(data));
        }
    }
    const auto meta_entry = entries.find("meta");
    if (meta_entry == entries.end()) throw InvalidValueError("the calibration has no 'meta' entry");
    const Json meta_map = json_reader::parse(text_of(meta_entry->second));
    if (!meta_map.is_object()) throw InvalidValueError("the calibration's meta is not a JSON object");
    const auto format = meta_map.find("format");
    if (format == meta_map.end() || !format->is_string() ||
        (*format != calfile::ACCEPTED[0] && *format != calfile::ACCEPTED[1])) {
        throw InvalidValueError(path.string() + ": not a " + std::string(calfile::FORMAT) + " calibration");
    }
    const auto integer = [&](const char* key) {
        const auto it = meta_map.find(key);
        if (it == meta_map.end()) throw InvalidValueError(std::string("the calibration's meta has no '") + key + "'");
        return json_integer(*it, std::string("the calibration's ") + key);
    };
    const auto channels_it = meta_map.find("channels");
    if (channels_it == meta_map.end()) throw InvalidValueError("the calibration's meta has no 'channels'");
    if (!channels_it->is_array()) throw InvalidValueError("the calibration's channels is not a list");
    std::vector<long long> channel_list;
    for (const Json& c : *channels_it) channel_list.push_back(json_integer(c, "a channel of the calibration"));
    const auto complex_field = [&](const char* name) -> std::optional<ComplexArray> {
        const auto it = entries.find(name);
        return it == entries.end() ? std::nullopt : std::optional(widened<std::complex<double>>(it->second, name));
    };
    const auto real_field = [&](const char* name) -> std::optional<RealArray> {
        const auto it = entries.find(name);
        return it == entries.end() ? std::nullopt : std::optional(widened<double>(it->second, name));
    };
    const long long ref = integer("ref"), nfft = integer("nfft"), hop = integer("hop"), sr = integer("sr");  // in order
    CalFile cal(complex_field("w"), real_field("nb"), std::move(channel_list), ref, nfft, hop, sr);
    cal.wpe_taps = integer("wpe_taps");
    cal.wpe_delay = integer("wpe_delay");
    cal.g_wpe = complex_field("g_wpe");
    cal.eq = real_field("eq");
    cal.d = complex_field("d");
    cal.kappa = real_field("kappa");
    cal.gate_thr = real_field("gate_thr");
    if (const auto gain = meta_map.find("gain_db"); gain != meta_map.end()) {
        if (!gain->is_number()) throw InvalidValueError("the calibration's gain_db is not a number");
        cal.gain_db = gain->get<double>();
    }
    cal.meta = meta_map;
    return cal;
}

}  // namespace kvr::calibrator
