// Take file names, the sidecar text and the take writer with its frame-rate restamp.
#include "doa/takes/doa_take.h"

#include "doa/takes/avi_header.h"

#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/file_replace.h"
#include "common/json_writer.h"
#include "common/text_forms.h"

#include <cerrno>
#include <cmath>
#include <fstream>
#include <system_error>

namespace kvr::doa_take {
namespace fs = std::filesystem;

namespace {

fs::path sibling_with_suffix(const fs::path& audio_path, std::string_view suffix) {
    return audio_path.parent_path() / (audio_path.stem().string() + std::string(suffix));
}

constexpr int MJPG_FOURCC = video::fourcc('M', 'J', 'P', 'G');

void remove_quietly(const fs::path& path) noexcept {
    std::error_code ignored;
    fs::remove(path, ignored);
}

// A failed restamp: the header bytes it replaced go back (when it got that far), the temporary file goes.
void undo_restamp(std::fstream& video, const std::optional<AviRateRegion>& original,
                  const fs::path& temporary) noexcept {
    try {
        if (original && video.is_open()) write_rate_region(video, *original);
    } catch (...) {
        // Nothing more can be done: the header write that failed left either byte run, each a valid header.
    }
    try {
        video.close();
    } catch (...) {}
    remove_quietly(temporary);
}

}  // namespace

fs::path sidecar_path_for(const fs::path& audio_path) { return sibling_with_suffix(audio_path, SIDECAR_SUFFIX); }
fs::path video_path_for(const fs::path& audio_path) { return sibling_with_suffix(audio_path, VIDEO_SUFFIX); }

std::string sidecar_text(const Json& sidecar) { return json_writer::dump(sidecar, json_writer::indented(2)); }

DoaTakeWriter::DoaTakeWriter(fs::path video_path_, fs::path sidecar_path_, std::pair<int, int> frame_size_,
                             int sample_rate_, double audio_t0_, const DoaTakeWriterOptions& options)
    : video_path(std::move(video_path_)),
      sidecar_path(std::move(sidecar_path_)),
      frame_size(frame_size_),
      sample_rate(sample_rate_),
      audio_t0(audio_t0_),
      kit(options.kit),
      doa_group(options.doa_group),
      doa_input_gain(options.doa_input_gain),
      frame_convention(options.frame_convention),
      engine(options.engine && options.engine->is_object() && !options.engine->empty() ? *options.engine
                                                                                       : Json::object()),
      fps_hint(options.fps_hint > 0.0 ? options.fps_hint : 30.0) {
    _open_writer();
}

DoaTakeWriter::~DoaTakeWriter() { _release_writer(); }

void DoaTakeWriter::_open_writer() noexcept {
    try {
        if (video_path.has_parent_path()) fs::create_directories(video_path.parent_path());
        writer_ = video::make_writer();
        writer_->open(video_path.string(), MJPG_FOURCC, fps_hint, cv::Size(frame_size.first, frame_size.second), true);
        if (!writer_->is_opened()) {
            error = "couldn't open " + video_path.filename().string() + " for writing";
            writer_->release();
            writer_.reset();
        }
    } catch (const std::exception& failure) {
        error = failure_text(failure);
        writer_.reset();
    }
    if (error) diagnostic("[doa-take] video writer unavailable: " + *error);
}

void DoaTakeWriter::_release_writer() noexcept {
    if (!writer_) return;
    std::unique_ptr<video::Writer> writer = std::move(writer_);
    writer_.reset();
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
            if (!logged_size_mismatch_) {
                logged_size_mismatch_ = true;
                diagnostic("[doa-take] dropping " + std::to_string(width) + "x" + std::to_string(height) +
                           " frames \xe2\x80\x94 this take was opened at " + std::to_string(frame_size.first) + "x" +
                           std::to_string(frame_size.second));
            }
            ++dropped_frames;
            return;
        }
        writer_->write(frame_bgr);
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

Json DoaTakeWriter::sidecar_dict(const std::optional<std::string>& video_name,
                                 const std::optional<std::string>& audio_name) const {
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
    if (closed_) return;
    closed_ = true;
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

// MJPG codes each frame on its own, so the rate lives in the AVI headers only: the restamp rewrites those few
// bytes in place (milliseconds) instead of decoding and re-encoding every frame (minutes on the GUI thread for a
// long take, and a generation of JPEG loss). The temporary file holds the header bytes being replaced while the
// rewrite runs; the new bytes go in with one write, the video is read back, and any failure puts the old bytes
// back, so the video is as it was unless the restamp succeeded.
void DoaTakeWriter::_restamp_frame_rate() noexcept {
    const double actual = measured_fps();
    if (!(actual > 0.0) || std::abs(actual - fps_hint) / fps_hint <= 0.05) return;
    // The video library picks the container by the last extension, so the temporary file keeps ".avi" last.
    const fs::path temporary = video_path.parent_path() / (video_path.stem().string() + ".restamp.avi");
    std::fstream video;
    std::optional<AviRateRegion> original;  // set once the video's header may have changed
    try {
        video.open(video_path, std::ios::in | std::ios::out | std::ios::binary);
        if (!video) return;  // the video does not open: untouched
        const AviLayout layout = read_avi_layout(video);
        if (!layout.is_mjpg()) throw InvalidValueError("the video is not MJPG");
        if (layout.video_frames != frame_times.size()) {
            diagnostic("[doa-take] restamp read " + std::to_string(layout.video_frames) + " frames but recorded " +
                       std::to_string(frame_times.size()) + " timestamps \xe2\x80\x94 keeping the original");
            remove_quietly(temporary);
            return;
        }
        const AviRateRegion before = read_rate_region(video, layout);
        {
            std::ofstream saved(temporary, std::ios::binary | std::ios::trunc);
            if (!saved) {
                remove_quietly(temporary);  // the temporary file does not open: untouched
                return;
            }
            saved.write(before.bytes.data(), static_cast<std::streamsize>(before.bytes.size()));
            saved.flush();
            if (!saved) throw std::system_error(EIO, std::generic_category(), "cannot write " + temporary.string());
        }
        const AviRateRegion after = with_rate(before, layout, actual);
        original = before;
        write_rate_region(video, after);
        const AviLayout reread = read_avi_layout(video);
        if (reread.video_frames != layout.video_frames || read_rate_region(video, reread).bytes != after.bytes)
            throw InvalidValueError("the rewritten header does not read back");
        video.close();
        if (video.fail()) throw std::system_error(EIO, std::generic_category(), "cannot write " + video_path.string());
        original.reset();
        remove_quietly(temporary);
        diagnostic("[doa-take] video re-stamped " + text_forms::format_fixed(fps_hint, 1) + " -> " +
                   text_forms::format_fixed(actual, 2) + " fps (as captured)");
    } catch (const std::exception& failure) {
        diagnostic("[doa-take] frame-rate restamp skipped: " + failure_text(failure));
        undo_restamp(video, original, temporary);
    } catch (...) {
        diagnostic("[doa-take] frame-rate restamp skipped: unknown: unknown failure");
        undo_restamp(video, original, temporary);
    }
}

}  // namespace kvr::doa_take
