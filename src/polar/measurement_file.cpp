#include "polar/measurement_file.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "common/json_reader.h"
#include "common/json_writer.h"
#include "common/text_forms.h"
#include "polar/npz_archive_internal.h"

namespace kvr::polar_pattern {

namespace {

using nlohmann::ordered_json;

// The value with the keys of every object sorted (code point order equals UTF-8 byte order).
ordered_json sort_keys(const ordered_json& value, int depth = 0) {
    if (depth > json_reader::MAX_DEPTH) throw InvalidValueError("maximum recursion depth exceeded");
    if (value.is_array()) {
        ordered_json out = ordered_json::array();
        for (const auto& v : value) out.push_back(sort_keys(v, depth + 1));
        return out;
    }
    if (!value.is_object()) return value;
    std::map<std::string, const ordered_json*> sorted;
    for (const auto& [k, v] : value.items()) sorted[k] = &v;
    ordered_json out = ordered_json::object();
    for (const auto& [k, v] : sorted) out[k] = sort_keys(*v, depth + 1);
    return out;
}

std::string read_file(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw UserError(path.string() + ": Is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UserError(path.string() + ": " + std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw UserError(path.string() + ": cannot be read");
    return bytes;
}

// The integer a JSON value converts to, as the reference runtime's int() converts it: integers, floats
// (truncated), booleans and texts holding a decimal integer; anything else is refused.
std::optional<std::int64_t> integer_of(const ordered_json& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
        return static_cast<std::int64_t>(std::trunc(d));
    }
    if (v.is_string()) {
        const std::string t = text_forms::strip(v.get<std::string>());
        std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
        if (i == t.size() || t.size() > 19) return std::nullopt;
        for (std::size_t k = i; k < t.size(); ++k)
            if (t[k] < '0' || t[k] > '9') return std::nullopt;
        return std::stoll(t);
    }
    return std::nullopt;
}

struct Members {
    std::string label;
    std::map<std::string, npz::NpyArray> arrays;

    const npz::NpyArray* find(const std::string& name) const {
        auto it = arrays.find(name);
        return it == arrays.end() ? nullptr : &it->second;
    }
    const npz::NpyArray& need(const std::string& name) const {
        if (const auto* a = find(name)) return *a;
        throw InvalidValueError(label + ": missing array '" + name + "'");
    }
    std::string where(const std::string& name) const { return label + ": " + name; }
};

Members read_members(const std::filesystem::path& path) {
    Members m{path.string(), {}};
    const std::string bytes = read_file(path);
    for (npz::ZipMember& z : npz::read_zip(bytes, m.label)) {
        if (!z.name.ends_with(".npy")) continue;
        std::string name = z.name.substr(0, z.name.size() - 4);
        m.arrays.insert_or_assign(name, npz::parse_npy(m.where(name), z.content));
    }
    return m;
}

ordered_json parse_attrs(const Members& m) {
    const auto& a = m.need("attrs");
    const auto texts = npz::as_texts(m.where("attrs"), a);
    if (texts.size() != 1) throw InvalidValueError(m.where("attrs") + ": expected one JSON text");
    ordered_json attrs;
    try {
        attrs = json_reader::parse(texts[0]);
    } catch (const json_reader::JsonParseError&) {
        throw InvalidValueError(m.where("attrs") + ": not valid JSON");
    }
    if (!attrs.is_object()) throw InvalidValueError(m.where("attrs") + ": not a JSON object");
    return attrs;
}

NdArray<float> float_array(const Members& m, const std::string& name) {
    const auto& a = m.need(name);
    return NdArray<float>{a.shape, npz::as_floats(m.where(name), a)};
}

}  // namespace

void write_measurement(const std::filesystem::path& path, const Measurement& meas) {
    if (meas.ir.shape.size() != 3) throw InvalidValueError("impulse_response must have three axes");
    ordered_json attrs = ordered_json::object();
    attrs["id"] = meas.id;
    for (const auto& [k, v] : meas.attrs.items()) attrs[k] = v;
    const auto [channels_descr, channels_body] = npz::text_array(meas.channels);
    const auto [attrs_descr, attrs_body] =
        npz::text_array({json_writer::dump(sort_keys(attrs), json_writer::one_line(true))});
    const std::vector<std::int64_t> rate{meas.sample_rate};

    std::vector<npz::ZipMember> members{
        {"angles.npy", npz::npy_bytes("<f8", {meas.angles.size()}, npz::raw_bytes(meas.angles))},
        {"channels.npy", npz::npy_bytes(channels_descr, {meas.channels.size()}, channels_body)},
        {"sample_rate.npy", npz::npy_bytes("<i8", {}, npz::raw_bytes(rate))},
        {"impulse_response.npy", npz::npy_bytes("<f4", meas.ir.shape, npz::raw_bytes(meas.ir.data))},
        {"attrs.npy", npz::npy_bytes(attrs_descr, {}, attrs_body)},
    };
    if (meas.noise_psd) {
        const std::vector<double> spacing{meas.frequency_spacing.value_or(0.0)};
        members.push_back(
            {"noise_psd.npy", npz::npy_bytes("<f4", meas.noise_psd->shape, npz::raw_bytes(meas.noise_psd->data))});
        members.push_back({"frequency_spacing.npy", npz::npy_bytes("<f8", {}, npz::raw_bytes(spacing))});
    }
    std::filesystem::path target = path;
    if (!target.filename().string().ends_with(".npz")) target += ".npz";
    const std::string bytes = npz::zip_bytes(members);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) throw UserError(target.string() + ": " + std::strerror(errno));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw UserError(target.string() + ": cannot be written");
}

Measurement load_measurement(const std::filesystem::path& path) {
    const Members m = read_members(path);
    ordered_json attrs = parse_attrs(m);
    if (!attrs.contains("id")) throw InvalidValueError(m.where("attrs") + ": no \"id\"");
    const auto id = integer_of(attrs["id"]);
    if (!id) throw InvalidValueError(m.where("attrs") + ": \"id\" is not an integer");
    attrs.erase("id");

    Measurement meas;
    meas.id = *id;
    meas.attrs = std::move(attrs);
    if (m.find("noise_psd")) meas.noise_psd = float_array(m, "noise_psd");
    if (const auto* fs = m.find("frequency_spacing")) {
        const auto v = npz::as_doubles(m.where("frequency_spacing"), *fs);
        if (v.size() != 1) throw InvalidValueError(m.where("frequency_spacing") + ": expected one number");
        meas.frequency_spacing = v[0];
    }
    const auto& angles = m.need("angles");
    if (angles.shape.size() != 1) throw InvalidValueError(m.where("angles") + ": expected one axis");
    meas.angles = npz::as_doubles(m.where("angles"), angles);
    const auto& channels = m.need("channels");
    if (channels.shape.size() != 1) throw InvalidValueError(m.where("channels") + ": expected one axis");
    meas.channels = npz::as_texts(m.where("channels"), channels);
    const auto& rate = m.need("sample_rate");
    const auto rate_values = npz::as_doubles(m.where("sample_rate"), rate);
    if (rate_values.size() != 1 || !std::isfinite(rate_values[0]) || std::fabs(rate_values[0]) > 1e15)
        throw InvalidValueError(m.where("sample_rate") + ": expected one number");
    meas.sample_rate = static_cast<std::int64_t>(std::trunc(rate_values[0]));
    meas.ir = float_array(m, "impulse_response");
    if (meas.noise_psd && meas.noise_psd->shape.size() != 2)
        throw InvalidValueError(m.where("noise_psd") + ": expected two axes (channel, frequency)");

    const auto& s = meas.ir.shape;
    if (s.size() != 3 || s[0] != meas.angles.size() || s[1] != meas.channels.size())
        throw InvalidValueError(path.string() + ": impulse_response " + npz::shape_text(s) + " does not match " +
                                std::to_string(meas.angles.size()) + " angles x " +
                                std::to_string(meas.channels.size()) + " channels");
    return meas;
}

}  // namespace kvr::polar_pattern
