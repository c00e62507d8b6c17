// Conversion of the calibrator's older binary container ZIZ1 into a calibration record, and the `convert`
// command that turns such a file into a .ziz file. The container is outside input: its CRC, header length,
// JSON header (size, nesting, types) and every array range are checked before use, and every malformed
// container is refused with a ZizError.
#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "common/json_reader.h"
#include "common/json_writer.h"
#include "common/text_forms.h"
#include "common/unicode.h"
#include "plugins/ziz_calib.h"
#include "plugins/ziz_calib_internal.h"

namespace kvr::ziz_calib {

namespace {

using Json = nlohmann::ordered_json;

// The metadata keys the beamformer engine used; every other key becomes a description line.
constexpr std::string_view ENGINE_META[] = {
    "name",      "take_channels",  "omni_ch",         "front",          "talker_level_db",
    "stat_nr",   "dyn_post",       "speech_floor_db", "speech_band_db", "wind_lf_ref",
    "wind_gain", "wind_lf_ref_ch", "wind_gain_ch"};

// Deepest nesting of lists and objects accepted in the header (the calibrator writes at most 3 levels).
constexpr int MAX_HEADER_DEPTH = 64;

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::string q(std::string_view key) { return "\"" + std::string(key) + "\""; }

bool is_numeric(const Json& v) { return v.is_number() || v.is_boolean(); }

// Python's truth value of a JSON value.
bool truthy(const Json& v) {
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_float()) return v.get<double>() != 0.0;
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() != 0;
    if (v.is_number()) return v.get<std::int64_t>() != 0;
    if (v.is_string()) return !v.get_ref<const std::string&>().empty();
    return !v.empty();
}

double to_real(const Json& v, std::string_view what) {
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_number()) return v.get<double>();
    throw ZizError(std::string(what) + " is not a number");
}

// An integer taken from a JSON number (reals truncated toward zero; true and false are 1 and 0).
std::int64_t to_int(const Json& v, std::string_view what) {
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw ZizError(std::string(what) + " is out of range");
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        if (!(d >= -9.2e18 && d <= 9.2e18)) throw ZizError(std::string(what) + " is out of range");
        return static_cast<std::int64_t>(d);
    }
    throw ZizError(std::string(what) + " is not a number");
}

const Json* member(const Json& obj, std::string_view key) {
    const auto it = obj.find(std::string(key));
    return it == obj.end() ? nullptr : &*it;
}

const Json& required(const Json& obj, std::string_view key) {
    const Json* v = member(obj, key);
    if (!v) throw ZizError("the header lacks " + q(key));
    return *v;
}

// An object member that may be absent, null or empty (then an empty object), else must be an object.
Json object_or_empty(const Json& header, std::string_view key) {
    const Json* v = member(header, key);
    if (!v || !truthy(*v)) return Json::object();
    if (!v->is_object()) throw ZizError("header " + q(key) + " is not an object");
    return *v;
}

std::vector<float> f32_list(const Json& list, std::string_view what) {
    std::vector<float> out;
    out.reserve(list.size());
    for (const auto& v : list) out.push_back(static_cast<float>(to_real(v, what)));
    return out;
}

std::vector<std::int64_t> int_list(const Json& list, std::string_view what) {
    std::vector<std::int64_t> out;
    out.reserve(list.size());
    for (const auto& v : list) out.push_back(to_int(v, what));
    return out;
}

}  // namespace

std::variant<Ziz1Parts, Ziz1Fault> split_ziz1(std::string_view raw) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
    if (!is_legacy(raw) || raw.size() < 12) return Ziz1Fault::not_ziz1;
    const std::size_t body = raw.size() - 4;
    if (crc32_z(crc32_z(0L, Z_NULL, 0), bytes.data(), body) != le32(bytes, body)) return Ziz1Fault::checksum;
    const std::uint64_t h = le32(bytes, 4);
    if (8 + h > body) return Ziz1Fault::header_past_end;
    return Ziz1Parts{raw.substr(8, static_cast<std::size_t>(h)), raw.substr(8 + h, body - 8 - h)};
}

Calibration from_ziz1(std::span<const std::uint8_t> raw, std::string_view stem) {
    const auto split = split_ziz1(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
    if (const Ziz1Fault* fault = std::get_if<Ziz1Fault>(&split)) {
        switch (*fault) {
            case Ziz1Fault::not_ziz1: throw ZizError("not an old binary .ziz file");
            case Ziz1Fault::checksum: throw ZizError(".ziz checksum failed");
            case Ziz1Fault::header_past_end: throw ZizError("the header runs past the end of the file");
        }
    }
    const auto& [header_text, data_text] = std::get<Ziz1Parts>(split);
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(data_text.data()), data_text.size());

    if (!unicode::is_valid_utf8(header_text)) throw ZizError("the header is not UTF-8 text");
    if (json_reader::nesting_depth(header_text) > MAX_HEADER_DEPTH) throw ZizError("the header is nested too deeply");
    if (header_text.substr(0, 3) == "\xEF\xBB\xBF") throw ZizError("the header is not valid JSON");
    Json header;
    try {
        header = json_reader::parse(header_text);
    } catch (const json_reader::JsonParseError&) {
        throw ZizError("the header is not valid JSON");
    }
    if (!header.is_object()) throw ZizError("the header is not a JSON object");

    const Json* format = member(header, "format");
    if (!format || !format->is_string() || format->get_ref<const std::string&>() != "ziz-1")
        throw ZizError("unsupported .ziz format " + (format ? json_writer::py_repr(*format) : std::string("None")));

    const std::int64_t nfft = to_int(required(header, "nfft"), "header \"nfft\"");
    const std::int64_t hop = to_int(required(header, "hop"), "header \"hop\"");
    if (static_cast<__int128>(nfft) != static_cast<__int128>(hop) * 2) throw ZizError("unsupported framing");

    const Json& channels_json = required(header, "channels");
    if (!channels_json.is_array()) throw ZizError("header \"channels\" is not a list");
    const std::vector<std::int64_t> channels = int_list(channels_json, "a channel in header \"channels\"");
    const auto m = static_cast<std::int64_t>(channels.size());

    const Json table = object_or_empty(header, "arrays");
    const Json meta = object_or_empty(header, "meta");

    std::map<std::string, double> tuning;
    for (const std::string_view key : {"talker_level_db", "stat_nr", "dyn_post", "speech_band_db"})
        if (const Json* v = member(meta, key); v && is_numeric(*v)) tuning[std::string(key)] = to_real(*v, key);
    if (const Json* v = member(meta, "speech_floor_db"))
        tuning["speech_floor_db"] = v->is_null() ? SPEECH_FLOOR_OFF : to_real(*v, "meta \"speech_floor_db\"");
    if (const Json* v = member(header, "gain_db"); v && is_numeric(*v)) tuning["gain_db"] = to_real(*v, "gain_db");

    // One array of the data area; `shaped` takes the entry's own shape (plus the (re, im) axis when complex).
    const auto take = [&](std::string_view key, bool complex, bool shaped) -> std::optional<FloatArray> {
        const Json* entry = member(table, key);
        if (!entry || entry->is_null()) return std::nullopt;
        const std::string k(key);
        if (!entry->is_object()) throw ZizError(k + ": the array entry is not an object");
        const Json* dtype = member(*entry, "dtype");
        const bool is_c64 = dtype && dtype->is_string() && dtype->get_ref<const std::string&>() == "c64";
        if (is_c64 != complex)
            throw ZizError(k + ": unexpected dtype " + (dtype ? json_writer::py_str(*dtype) : std::string("None")));
        const Json* offset_json = member(*entry, "offset");
        const Json* nbytes_json = member(*entry, "nbytes");
        if (!offset_json || !nbytes_json) throw ZizError(k + ": the array entry lacks its offset or size");
        const std::int64_t offset = to_int(*offset_json, k + ": offset");
        const std::int64_t nbytes = to_int(*nbytes_json, k + ": nbytes");
        if (offset < 0 || nbytes < 0) throw ZizError(k + ": negative offset or size");
        const std::uint64_t count = static_cast<std::uint64_t>(nbytes) / 4;
        if (static_cast<std::uint64_t>(offset) > data.size() ||
            count > (data.size() - static_cast<std::uint64_t>(offset)) / 4)
            throw ZizError(k + ": the array runs past the data area");
        std::vector<float> values(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = std::bit_cast<float>(le32(data, static_cast<std::size_t>(offset) + 4 * i));
        if (!shaped) return FloatArray(std::move(values));

        const Json* shape_json = member(*entry, "shape");
        if (!shape_json || !shape_json->is_array()) throw ZizError(k + ": the array entry has no shape");
        std::vector<std::size_t> shape;
        std::uint64_t product = 1;
        for (const auto& dim : *shape_json) {
            const std::int64_t d = to_int(dim, k + ": shape");
            if (d < 0) throw ZizError(k + ": negative shape");
            shape.push_back(static_cast<std::size_t>(d));
            // Saturates far above any possible count, so a huge shape never wraps.
            product = (d != 0 && product > (std::uint64_t{1} << 62) / static_cast<std::uint64_t>(d))
                          ? (std::uint64_t{1} << 62)
                          : product * static_cast<std::uint64_t>(d);
        }
        if (complex) {
            shape.push_back(2);
            product = std::min(product * 2, std::uint64_t{1} << 62);
        }
        if (product != count)
            throw ZizError(k + ": " + std::to_string(count) + " values do not fill the shape " +
                           json_writer::py_repr(*shape_json));
        return FloatArray(std::move(values), std::move(shape));
    };

    std::optional<FloatArray> gate = take("gate_thr", false, false);
    if (gate && gate->size() != static_cast<std::size_t>(GATE_BANDS))
        throw ZizError("gate_thr holds " + std::to_string(gate->size()) + " values; the engine only ever used " +
                       std::to_string(GATE_BANDS));

    const auto per = [&](std::string_view key) -> std::optional<FloatArray> {
        const Json* v = member(meta, key);
        if (!v || !v->is_array() || static_cast<std::int64_t>(v->size()) != m) return std::nullopt;
        return FloatArray(f32_list(*v, "an entry of meta " + q(key)));
    };
    std::optional<Wind> wind;
    if (const Json* lf = member(meta, "wind_lf_ref"); lf && is_numeric(*lf)) {
        Wind wd;
        wd.lf_ref_db = to_real(*lf, "wind_lf_ref");
        if (const Json* g = member(meta, "wind_gain"); g && truthy(*g)) wd.gain = to_real(*g, "meta \"wind_gain\"");
        wd.lf_ref_db_per_channel = per("wind_lf_ref_ch");
        wd.gain_per_channel = per("wind_gain_ch");
        wind = std::move(wd);
    }

    std::optional<Front> front;
    if (const Json* fj = member(meta, "front"); fj && fj->is_object()) {
        const Json* omni = member(*fj, "omni");
        const Json* grads = member(*fj, "grads");
        const Json* sign = member(*fj, "sign");
        if (omni && is_numeric(*omni) && grads && grads->is_array() && sign && sign->is_array() &&
            grads->size() == sign->size() && grads->size() <= static_cast<std::size_t>(MAX_CHANNELS)) {
            Front fr;
            fr.omni_channel = to_int(*omni, "meta \"front\" omni");
            fr.gradients = int_list(*grads, "a gradient of meta \"front\"");
            fr.sign = FloatArray(f32_list(*sign, "a sign of meta \"front\""));
            if (const Json* lobe = member(*fj, "lobe"); lobe && lobe->is_array() && lobe->size() == grads->size())
                fr.lobe = FloatArray(f32_list(*lobe, "a lobe of meta \"front\""));
            front = std::move(fr);
        }
    }

    std::string description;
    bool any_line = false;
    for (const auto& [key, value] : meta.items()) {
        bool engine = false;
        for (const auto e : ENGINE_META) engine = engine || key == e;
        if (engine) continue;
        if (any_line) description += '\n';
        description += key + ": " + json_writer::py_str(value);
        any_line = true;
    }

    Calibration cal;
    const Json* name = member(meta, "name");
    cal.name = name && truthy(*name) ? json_writer::py_str(*name) : std::string(stem);
    if (any_line) cal.description = description;
    cal.channels = channels;
    if (const Json* tc = member(meta, "take_channels"); tc && truthy(*tc))
        cal.nb_take_channels = to_int(*tc, "meta \"take_channels\"");
    if (const Json* omni = member(meta, "omni_ch"); omni && is_numeric(*omni))
        cal.omni_channel = to_int(*omni, "meta \"omni_ch\"");
    cal.ref_channel = to_int(required(header, "ref"), "header \"ref\"");
    cal.block_size = hop;
    cal.sample_rate = to_int(required(header, "sr"), "header \"sr\"");
    cal.w = take("w", true, true);
    cal.d = take("d", true, true);
    cal.nb = take("nb", false, true);
    cal.eq = take("eq", false, true);
    cal.kappa = take("kappa", false, true);
    cal.phi_prior = take("phi_prior", true, true);
    cal.gate_thresholds = std::move(gate);
    cal.tuning = std::move(tuning);
    cal.wind = std::move(wind);
    cal.front = std::move(front);
    return cal;
}

int convert_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3 || args[0] != "convert") {
        err << "usage: " << CONVERTER << " convert <old binary .ziz> <out.ziz>\n";
        return 2;
    }
    const std::filesystem::path src(args[1]);
    const std::filesystem::path dst(args[2]);
    const std::string raw = detail::read_file_capped(
        src, MAX_ZIZ1_FILE_BYTES,
        src.string() + ": larger than " + std::to_string(MAX_ZIZ1_FILE_BYTES) + " bytes, not an old binary .ziz file");
    const Calibration cal =
        from_ziz1(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()),
                  src.stem().string());
    const std::string text = to_c(cal);
    const Calibration back = parse(text, dst.string());

    const std::pair<const char*, std::pair<const std::optional<FloatArray>*, const std::optional<FloatArray>*>>
        pairs[] = {
            {"w", {&cal.w, &back.w}},
            {"d", {&cal.d, &back.d}},
            {"nb", {&cal.nb, &back.nb}},
            {"eq", {&cal.eq, &back.eq}},
            {"kappa", {&cal.kappa, &back.kappa}},
            {"phi_prior", {&cal.phi_prior, &back.phi_prior}},
        };
    for (const auto& [field, arrays] : pairs) {
        const auto& [a, b] = arrays;
        bool same = a->has_value() == b->has_value();
        if (same && a->has_value()) {
            const auto& va = (*a)->values;
            const auto& vb = (*b)->values;
            same = va.size() == vb.size() &&
                   (va.empty() || std::memcmp(va.data(), vb.data(), va.size() * sizeof(float)) == 0);
        }
        if (!same) throw ZizError(std::string(field) + " does not round-trip");
    }

    detail::write_file_atomic(dst, text);
    out << src.string() << " -> " << dst.string() << " (" << cal.name << ", " << cal.nb_channels() << " capsules)\n";
    return 0;
}

}  // namespace kvr::ziz_calib
