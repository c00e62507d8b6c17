// The take record, the take loader with its fall-backs, and inferring a take from a bare audio and video pair.
#include "doa/takes/doa_take.h"
#include "doa/takes/doa_take_internal.h"

#include "common/capped_read.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/failure_name.h"
#include "common/json_reader.h"
#include "common/json_writer.h"
#include "common/sound_files/sound_file_open.h"
#include "common/text_forms.h"
#include "common/unicode.h"

#include <opencv2/videoio.hpp>  // the capture property ids (the captures come from the video stack)
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace kvr::doa_take {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view FALLING_BACK = " \xe2\x80\x94 falling back to the bare pair";
// 2^63: sample indexes and integer fields must stay below it.
constexpr double INT64_LIMIT = 9223372036854775808.0;

// Python's name of a JSON value's type, for conversion messages.
std::string py_type_name(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "NoneType";
        case Json::value_t::array: return "list";
        case Json::value_t::object: return "dict";
        case Json::value_t::string: return "str";
        case Json::value_t::boolean: return "bool";
        case Json::value_t::number_float: return "float";
        default: return "int";
    }
}

// Python's truth of a JSON value (falsy: null, false, 0, 0.0, "", [], {}).
bool truthy(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return false;
        case Json::value_t::boolean: return value.get<bool>();
        case Json::value_t::number_float: return value.get<double>() != 0.0;
        case Json::value_t::number_integer: return value.get<std::int64_t>() != 0;
        case Json::value_t::number_unsigned: return value.get<std::uint64_t>() != 0;
        case Json::value_t::string: return !value.get_ref<const std::string&>().empty();
        default: return !value.empty();
    }
}

// The digits of a Python numeric literal with single underscores between digits removed; empty when malformed.
std::string without_underscores(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_') {
            const bool between = i > 0 && i + 1 < text.size() &&
                                 std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
                                 std::isdigit(static_cast<unsigned char>(text[i + 1]));
            if (!between) return {};
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

// Python's float() of a text: decimal literals, "inf", "infinity", "nan" in any case, surrounding white space.
std::optional<double> parse_python_float(const std::string& raw) {
    const std::string text = without_underscores(text_forms::strip(raw));
    if (text.empty()) return std::nullopt;
    std::size_t pos = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const std::string body = text_forms::ascii_lower(text.substr(pos));
    const bool negative = text[0] == '-';
    if (body == "inf" || body == "infinity") return negative ? -HUGE_VAL : HUGE_VAL;
    if (body == "nan") return std::nan("");
    std::size_t digits = 0;
    std::size_t i = pos;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++exponent_digits;
        if (exponent_digits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace

double _as_float(const Json& value) {
    if (value.is_number() || value.is_boolean())
        return value.is_boolean() ? (value.get<bool>() ? 1.0 : 0.0) : value.get<double>();
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (const auto parsed = parse_python_float(text)) return *parsed;
        throw InvalidValueError("could not convert string to float: " + text_forms::quoted(text));
    }
    throw InvalidValueError("float() argument must be a string or a real number, not " +
                            text_forms::quoted(py_type_name(value)));
}

long long _as_int(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) {
            throw InvalidValueError("integer " + value.dump() + " out of range");
        }
        return value.get<long long>();
    }
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isnan(number)) throw InvalidValueError("cannot convert float NaN to integer");
        if (std::isinf(number)) throw InvalidValueError("cannot convert float infinity to integer");
        const double truncated = std::trunc(number);
        if (!(std::abs(truncated) < INT64_LIMIT))
            throw InvalidValueError("integer " + text_forms::float_repr(truncated) + " out of range");
        return static_cast<long long>(truncated);
    }
    if (value.is_string()) {
        const std::string& raw = value.get_ref<const std::string&>();
        const std::string text = without_underscores(text_forms::strip(raw));
        const std::size_t pos = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
        const bool digits_only =
            text.size() > pos && std::all_of(text.begin() + static_cast<long>(pos), text.end(),
                                             [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        if (!digits_only) throw InvalidValueError("invalid literal for int() with base 10: " + text_forms::quoted(raw));
        errno = 0;
        const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
        if (errno == ERANGE) throw InvalidValueError("integer " + text + " out of range");
        return parsed;
    }
    throw InvalidValueError("int() argument must be a string, a bytes-like object or a real number, not " +
                            text_forms::quoted(py_type_name(value)));
}

namespace {

// A field that must become an int: its value must also fit the C++ field.
int as_int_field(const Json& value, std::string_view name) {
    const long long number = _as_int(value);
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        throw InvalidValueError(std::string(name) + " " + std::to_string(number) + " out of range");
    }
    return static_cast<int>(number);
}

// A finite real, or the fields are bad: no NaN or infinity becomes an integer later.
double as_finite(const Json& value, std::string_view name) {
    const double number = _as_float(value);
    if (!std::isfinite(number))
        throw InvalidValueError(std::string(name) + " " + text_forms::float_repr(number) + " is not finite");
    return number;
}

Json member_or_null(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? Json() : *found;
}

std::string text_member(const Json& object, std::string_view key) {
    const Json value = member_or_null(object, key);
    if (!truthy(value)) return "";
    return value.is_string() ? value.get<std::string>() : json_writer::py_str(value);
}

// A `video` value that names a file of the sidecar's own folder: no separator, drive or root, not "." or "..".
bool is_bare_file_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\:\0", 4)) == std::string::npos;
}

// Refuses JSON text nested deeper than MAX_SIDECAR_DEPTH (a sidecar's own, tighter limit) before the reader sees it.
void check_nesting(std::string_view text) {
    if (json_reader::nesting_depth(text) > MAX_SIDECAR_DEPTH)
        throw InvalidValueError("JSON nested deeper than " + std::to_string(MAX_SIDECAR_DEPTH) + " levels");
}

// A regular file (links followed) holding at least one byte; a folder of that name is no video.
bool is_nonempty_file(const fs::path& path) { return fs::is_regular_file(path) && fs::file_size(path) > 0; }

// The sidecar's text and, when it could not be had, why: its fault with the failure's words, and the log's line
// of them (with the failure's type).
std::optional<std::string> read_sidecar_text(const fs::path& path, TakeRefusal& failure, std::string& logged) {
    std::string text;
    try {
        text = capped_read::read_file(path, capped_read::DOA_TAKE_SIDECAR);
    } catch (const std::exception& e) {
        const bool large = dynamic_cast<const capped_read::FileTooLargeError*>(&e) != nullptr;
        failure = {large ? SidecarFault::TooLarge : SidecarFault::Unreadable, e.what()};
        logged = failure_text(e);
        return std::nullopt;
    }
    if (const auto invalid = unicode::first_invalid(text)) {
        failure = {SidecarFault::NotText,
                   "'utf-8' codec can't decode byte at position " + std::to_string(invalid->position)};
        logged = "InvalidValueError: " + failure.reason;
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::optional<DoaTake> _take_from_sidecar(const fs::path& audio_path, const fs::path& sidecar, const Json& data,
                                          TakeRefusal* refusal) {
    const std::string name = sidecar.filename().string();
    const auto refuse = [refusal](SidecarFault fault, std::string reason) {
        if (refusal) *refusal = {fault, std::move(reason)};
    };
    const Json version = member_or_null(data, "version");
    const bool version_ok = (version.is_number() && version.get<double>() == SIDECAR_VERSION) ||
                            (version.is_boolean() && version.get<bool>());
    if (!version_ok) {
        diagnostic("[doa-take] sidecar " + name + " is version " + json_writer::py_repr(version) +
                   ", this build reads " + std::to_string(SIDECAR_VERSION) + std::string(FALLING_BACK));
        return infer_take(audio_path);
    }
    const Json times_json = member_or_null(data, "frame_times");
    if (!times_json.is_array() || times_json.empty()) return infer_take(audio_path);
    DoaTake take;
    try {
        for (const Json& t : times_json) take.frame_times.push_back(as_finite(t, "frame time"));
        Json size = member_or_null(data, "frame_size");
        if (!truthy(size)) size = Json::array({0, 0});
        const auto element = [&size](std::size_t i) -> Json {
            if (size.is_array() || size.is_string()) {
                if (i >= size.size() && !(size.is_string() && i < size.get_ref<const std::string&>().size())) {
                    throw InvalidValueError(size.is_string() ? "string index out of range" : "list index out of range");
                }
                return size.is_string() ? Json(size.get_ref<const std::string&>().substr(i, 1)) : size[i];
            }
            if (size.is_object()) throw InvalidValueError("KeyError: " + std::to_string(i));
            throw InvalidValueError(text_forms::quoted(py_type_name(size)) + " object is not subscriptable");
        };
        take.frame_size = {as_int_field(element(0), "frame width"), as_int_field(element(1), "frame height")};
        const Json rate = member_or_null(data, "sample_rate");
        take.sample_rate = truthy(rate) ? as_int_field(rate, "sample_rate") : 0;
        const Json t0 = member_or_null(data, "audio_t0");
        take.audio_t0 = t0.is_null() ? 0.0 : as_finite(t0, "audio_t0");
        const Json gain = member_or_null(data, "doa_input_gain");
        take.doa_input_gain = truthy(gain) ? as_finite(gain, "doa_input_gain") : 1.0;
        for (const double t : take.frame_times) {
            if (!(std::abs((t - take.audio_t0) * static_cast<double>(take.sample_rate)) < INT64_LIMIT)) {
                throw InvalidValueError("frame time " + text_forms::float_repr(t) + " lies outside the sample range");
            }
        }
    } catch (const InvalidValueError& bad) {
        diagnostic("[doa-take] sidecar " + name + " has bad fields: " + bad.what() + std::string(FALLING_BACK));
        refuse(SidecarFault::BadFields, std::string("bad fields: ") + bad.what());
        return infer_take(audio_path);
    }
    if (take.sample_rate <= 0 || take.frame_size.first <= 0 || take.frame_size.second <= 0)
        return infer_take(audio_path);

    const std::string video_text = text_member(data, "video");
    const bool named = !video_text.empty();
    const fs::path video = named ? sidecar.parent_path() / video_text : video_path_for(audio_path);
    const bool usable = (!named || is_bare_file_name(video_text)) && is_nonempty_file(video);
    if (!usable) {
        diagnostic("[doa-take] sidecar " + name + " names a missing video (" +
                   (named ? video_text : video.filename().string()) + ") -- ignoring");
        refuse(SidecarFault::MissingVideo,
               "it names a missing video (" + (named ? video_text : video.filename().string()) + ")");
        return std::nullopt;
    }
    take.video_path = video;
    take.audio_path = audio_path;
    take.kit = text_member(data, "kit");
    take.doa_group = text_member(data, "doa_group");
    take.frame_convention = text_member(data, "frame_convention");
    const Json engine = member_or_null(data, "doa_engine");
    take.engine = engine.is_object() ? engine : Json::object();
    take.inferred = false;
    return take;
}

std::optional<DoaTake> load_take(const fs::path& audio_path, TakeRefusal* refusal) {
    const fs::path sidecar = sidecar_path_for(audio_path);
    if (!fs::exists(sidecar)) return infer_take(audio_path);
    Json data;
    TakeRefusal failure;
    std::string logged;
    std::optional<std::string> text = read_sidecar_text(sidecar, failure, logged);
    if (text) {
        try {
            check_nesting(*text);
            data = json_reader::parse(*text, MAX_SIDECAR_VALUES);
        } catch (const std::exception& e) {
            failure = {SidecarFault::NotJson, e.what()};
            logged = failure_text(e);
            text.reset();
        }
    }
    if (!text) {
        diagnostic("[doa-take] sidecar unreadable (" + sidecar.filename().string() + "): " + logged +
                   std::string(FALLING_BACK));
        if (refusal) *refusal = std::move(failure);
        return infer_take(audio_path);
    }
    if (!data.is_object()) {
        if (refusal) *refusal = {SidecarFault::NotATake, "not a take sidecar (no JSON object)"};
        return infer_take(audio_path);
    }
    return _take_from_sidecar(audio_path, sidecar, data, refusal);
}

namespace {

struct VideoHeader {
    int width = 0;
    int height = 0;
    double fps = 0.0;
    long long frame_count = 0;
};

// The header values of a video, or none when it does not open. Probing errors propagate.
std::optional<VideoHeader> probe_video(const fs::path& video) {
    const std::unique_ptr<video::Capture> opened = video::open_file(video.string());
    video::Capture& capture = *opened;
    if (!capture.is_opened()) {
        capture.release();
        return std::nullopt;
    }
    const auto whole = [](double value) { return std::isfinite(value) ? std::trunc(value) : 0.0; };
    VideoHeader header;
    header.width = static_cast<int>(std::clamp(whole(capture.get(cv::CAP_PROP_FRAME_WIDTH)), -1.0, 1e9));
    header.height = static_cast<int>(std::clamp(whole(capture.get(cv::CAP_PROP_FRAME_HEIGHT)), -1.0, 1e9));
    header.fps = capture.get(cv::CAP_PROP_FPS);
    if (header.fps == 0.0) header.fps = 30.0;
    header.frame_count = static_cast<long long>(std::clamp(whole(capture.get(cv::CAP_PROP_FRAME_COUNT)), -1.0, 1e15));
    capture.release();
    return header;
}

}  // namespace

std::optional<DoaTake> infer_take(const fs::path& audio_path, const std::optional<fs::path>& video_path) {
    const fs::path video = video_path ? *video_path : video_path_for(audio_path);
    if (!is_nonempty_file(video)) return std::nullopt;
    std::optional<VideoHeader> header;
    try {
        header = probe_video(video);
    } catch (const std::exception& failure) {
        diagnostic("[doa-take] couldn't probe " + video.filename().string() + ": " + failure_text(failure));
        return std::nullopt;
    }
    if (!header || header->frame_count <= 0 || header->width <= 0 || header->height <= 0 || !(header->fps > 0.0)) {
        return std::nullopt;
    }
    // A header claiming more frames than any take holds is not believed (its grid would not fit in memory).
    if (header->frame_count > MAX_INFERRED_FRAMES || !std::isfinite(header->fps)) return std::nullopt;
    int sample_rate = 48000;
    double fps = header->fps;
    std::string rate_source = "the video header";
    SF_INFO info{};
    if (SNDFILE* audio = sound_file_open::open(audio_path.c_str(), SFM_READ, info).file) {
        sf_close(audio);
        if (info.samplerate > 0) {
            sample_rate = info.samplerate;
            const double duration = static_cast<double>(info.frames) / info.samplerate;
            if (duration > 0.0) {
                const double derived = static_cast<double>(header->frame_count) / duration;
                if (derived > 0.0 && std::abs(derived - fps) / std::max(fps, 0.000001) > 0.05) {
                    fps = derived;
                    rate_source = "frames / audio duration";
                }
            }
        }
    }
    diagnostic("[doa-take] no sidecar for " + audio_path.filename().string() + " \xe2\x80\x94 assuming a uniform " +
               text_forms::format_fixed(fps, 2) + " fps grid over " + std::to_string(header->frame_count) +
               " frames (rate from " + rate_source + "; timing is approximate)");
    DoaTake take;
    take.video_path = video;
    take.audio_path = audio_path;
    take.sample_rate = sample_rate;
    take.audio_t0 = 0.0;
    take.frame_size = {header->width, header->height};
    take.frame_times.reserve(static_cast<std::size_t>(header->frame_count));
    for (long long i = 0; i < header->frame_count; ++i) take.frame_times.push_back(static_cast<double>(i) / fps);
    take.doa_input_gain = 0.0;
    take.inferred = true;
    return take;
}

double DoaTake::duration_s() const { return frame_times.size() < 2 ? 0.0 : frame_times.back() - frame_times.front(); }

long long DoaTake::sample_index_of_frame(long long frame_idx) const {
    if (frame_times.empty()) return 0;
    const auto i =
        static_cast<std::size_t>(std::clamp<long long>(frame_idx, 0, static_cast<long long>(frame_times.size()) - 1));
    const double samples = std::nearbyint((frame_times[i] - audio_t0) * static_cast<double>(sample_rate));
    if (!(samples > 0.0)) return 0;  // before audio_t0, or not a number
    return samples < INT64_LIMIT ? static_cast<long long>(samples) : std::numeric_limits<long long>::max();
}

long long DoaTake::frame_at_sample(long long sample_idx) const {
    if (frame_times.empty()) return 0;
    const double t = audio_t0 + static_cast<double>(sample_idx) / static_cast<double>(sample_rate);
    const std::vector<double>& times = times_array();
    const auto j = static_cast<long long>(std::lower_bound(times.begin(), times.end(), t) - times.begin());
    if (j == 0) return 0;
    const auto n = static_cast<long long>(times.size());
    if (j >= n) return n - 1;
    const auto uj = static_cast<std::size_t>(j);
    return times[uj] - t < t - times[uj - 1] ? j : j - 1;
}

}  // namespace kvr::doa_take
