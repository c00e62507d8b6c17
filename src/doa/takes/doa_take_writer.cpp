// Take file names, the sidecar text and the take writer with its frame-rate restamp.
#include "doa/takes/doa_take.h"

#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/file_replace.h"
#include "common/json_writer.h"
#include "common/text_forms.h"

#include <opencv2/videoio.hpp>

#include <cmath>
#include <system_error>

namespace kvr::doa_take {
namespace fs = std::filesystem;

namespace {

fs::path sibling_with_suffix(const fs::path& audio_path, std::string_view suffix) {
    return audio_path.parent_path() / (audio_path.stem().string() + std::string(suffix));
}

int mjpg_fourcc() { return cv::VideoWriter::fourcc('M', 'J', 'P', 'G'); }

void remove_quietly(const fs::path& path) noexcept {
    std::error_code ignored;
    fs::remove(path, ignored);
}

}  // namespace

fs::path sidecar_path_for(const fs::path& audio_path) { return sibling_with_suffix(audio_path, SIDECAR_SUFFIX); }
fs::path video_path_for(const fs::path& audio_path) { return sibling_with_suffix(audio_path, VIDEO_SUFFIX); }

std::string sidecar_text(const Json& sidecar) { return json_writer::dump(sidecar, json_writer::indented(2)); }

DoaTakeWriter::DoaTakeWriter(fs::path video_path_, fs::path sidecar_path_, std::pair<int, int> frame_size_,
                             int sample_rate_, double audio_t0_, const DoaTakeWriterOptions& options)
    : video_path(std::move(video_path_)), sidecar_path(std::move(sidecar_path_)), frame_size(frame_size_),
      sample_rate(sample_rate_), audio_t0(audio_t0_), kit(options.kit), doa_group(options.doa_group),
      doa_input_gain(options.doa_input_gain), frame_convention(options.frame_convention),
      engine(options.engine && options.engine->is_object() && !options.engine->empty() ? *options.engine : Json::object()),
      fps_hint(options.fps_hint > 0.0 ? options.fps_hint : 30.0) {
    _open_writer();
}

DoaTakeWriter::~DoaTakeWriter() { _release_writer(); }

void DoaTakeWriter::_open_writer() noexcept {
    try {
        if (video_path.has_parent_path()) fs::create_directories(video_path.parent_path());
        _writer.emplace();
        _writer->open(video_path.string(), mjpg_fourcc(), fps_hint, cv::Size(frame_size.first, frame_size.second), true);
        if (!_writer->isOpened()) {
            error = "couldn't open " + video_path.filename().string() + " for writing";
            _writer->release();
            _writer.reset();
        }
    } catch (const std::exception& failure) {
        error = failure_text(failure);
        _writer.reset();
    }
    if (error) diagnostic("[doa-take] video writer unavailable: " + *error);
}

void DoaTakeWriter::_release_writer() noexcept {
    if (!_writer) return;
    std::optional<cv::VideoWriter> writer = std::move(_writer);
    _writer.reset();
    try {
        writer->release();
    } catch (...) {
        // A failed release leaves nothing to do: the writer is gone either way.
    }
}

void DoaTakeWriter::write(const cv::Mat& frame_bgr, double t_monotonic) noexcept {
    if (!active()) return;
    try {
        const int height = frame_bgr.rows;
        const int width = frame_bgr.cols;
        if (width != frame_size.first || height != frame_size.second) {
            if (!_logged_size_mismatch) {
                _logged_size_mismatch = true;
                diagnostic("[doa-take] dropping " + std::to_string(width) + "x" + std::to_string(height) +
                           " frames \xe2\x80\x94 this take was opened at " + std::to_string(frame_size.first) + "x" +
                           std::to_string(frame_size.second));
            }
            ++dropped_frames;
            return;
        }
        _writer->write(frame_bgr);
        frame_times.push_back(t_monotonic);
    } catch (const std::exception& failure) {
        error = failure_text(failure);
        diagnostic("[doa-take] frame write failed, stopping capture: " + *error);
        _release_writer();
    } catch (...) {
        error = "unknown: unknown failure";
        diagnostic("[doa-take] frame write failed, stopping capture: " + *error);
        _release_writer();
    }
}

double DoaTakeWriter::measured_fps() const {
    if (frame_times.size() < 2) return fps_hint;
    const double span = frame_times.back() - frame_times.front();
    if (!(span > 0.0)) return fps_hint;
    return static_cast<double>(frame_times.size() - 1) / span;
}

Json DoaTakeWriter::sidecar_dict(const std::optional<std::string>& video_name, const std::optional<std::string>& audio_name) const {
    Json sidecar = Json::object();
    sidecar["version"] = SIDECAR_VERSION;
    sidecar["video"] = video_name && !video_name->empty() ? *video_name : video_path.filename().string();
    sidecar["wav"] = audio_name && !audio_name->empty() ? *audio_name : video_path.stem().string() + ".wav";
    sidecar["sample_rate"] = sample_rate;
    sidecar["audio_t0"] = audio_t0;
    sidecar["frame_size"] = Json::array({frame_size.first, frame_size.second});
    Json times = Json::array();
    for (const double t : frame_times) times.push_back(text_forms::round_half_even(t, 6));
    sidecar["frame_times"] = std::move(times);
    sidecar["kit"] = kit;
    sidecar["doa_group"] = doa_group;
    sidecar["doa_input_gain"] = doa_input_gain;
    sidecar["frame_convention"] = frame_convention;
    if (!engine.empty()) sidecar["doa_engine"] = engine;
    return sidecar;
}

std::uintmax_t DoaTakeWriter::bytes_written() const noexcept {
    std::error_code failure;
    const std::uintmax_t size = fs::file_size(video_path, failure);
    return failure ? 0 : size;
}

void DoaTakeWriter::close() noexcept {
    if (_closed) return;
    _closed = true;
    _release_writer();
    if (frame_times.empty()) {
        if (dropped_frames > 0) {
            diagnostic("[doa-take] no take written \xe2\x80\x94 all " + std::to_string(dropped_frames) +
                       " frames were the wrong size");
        }
        remove_quietly(video_path);
        return;
    }
    _restamp_frame_rate();
    try {
        file_replace::replace_contents(sidecar_path, sidecar_text(sidecar_dict()));
    } catch (const std::exception& failure) {
        error = failure_text(failure);
        diagnostic("[doa-take] sidecar write failed: " + *error);
    }
}

void DoaTakeWriter::_restamp_frame_rate() noexcept {
    const double actual = measured_fps();
    if (!(actual > 0.0) || std::abs(actual - fps_hint) / fps_hint <= 0.05) return;
    // The video library picks the container by the last extension, so the temporary file keeps ".avi" last.
    const fs::path temporary = video_path.parent_path() / (video_path.stem().string() + ".restamp.avi");
    std::optional<cv::VideoCapture> reader;
    std::optional<cv::VideoWriter> rewriter;
    const auto release_all = [&]() noexcept {
        try {
            if (reader) reader->release();
        } catch (...) {
        }
        try {
            if (rewriter) rewriter->release();
        } catch (...) {
        }
    };
    try {
        reader.emplace(video_path.string());
        if (!reader->isOpened()) {
            release_all();
            return;
        }
        rewriter.emplace(temporary.string(), mjpg_fourcc(), actual, cv::Size(frame_size.first, frame_size.second), true);
        if (!rewriter->isOpened()) {
            release_all();
            remove_quietly(temporary);
            return;
        }
        std::size_t count = 0;
        cv::Mat frame;
        while (reader->read(frame) && !frame.empty()) {
            rewriter->write(frame);
            ++count;
        }
        release_all();
        if (count != frame_times.size()) {
            diagnostic("[doa-take] restamp read " + std::to_string(count) + " frames but recorded " +
                       std::to_string(frame_times.size()) + " timestamps \xe2\x80\x94 keeping the original");
            remove_quietly(temporary);
            return;
        }
        fs::rename(temporary, video_path);
        diagnostic("[doa-take] video re-stamped " + text_forms::format_fixed(fps_hint, 1) + " -> " +
                   text_forms::format_fixed(actual, 2) + " fps (as captured)");
    } catch (const std::exception& failure) {
        diagnostic("[doa-take] frame-rate restamp skipped: " + failure_text(failure));
        release_all();
        remove_quietly(temporary);
    } catch (...) {
        diagnostic("[doa-take] frame-rate restamp skipped: unknown: unknown failure");
        release_all();
        remove_quietly(temporary);
    }
}

}  // namespace kvr::doa_take
