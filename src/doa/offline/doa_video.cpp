// The annotated DoA video: the take's frames on a constant-rate grid with the tracked dots, the edge arrows and
// the ground-truth crosses drawn on them, and the soundtrack muxed in.
#include "audio/avi_writer.h"
#include "common/diagnostics.h"
#include "common/text_forms.h"
#include "doa/doa_projection.h"
#include "doa/offline/doa_postprocess_internal.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

namespace kvr::doa_postprocess {

namespace {

const cv::Scalar COLOR_TRACKED(TRACKED_BGR[0], TRACKED_BGR[1], TRACKED_BGR[2]);
const cv::Scalar COLOR_GROUND_TRUTH(doa_projection::GT_MARKER_COLOR[0], doa_projection::GT_MARKER_COLOR[1],
                                    doa_projection::GT_MARKER_COLOR[2]);
constexpr int ARROW_THICKNESS = 2;
constexpr double ARROW_TIP_LENGTH = 0.35;
constexpr int MAX_DOT_RADIUS = 20;
constexpr int MIN_DOT_RADIUS = 3;
constexpr std::int64_t PROGRESS_EVERY = 10;

// The output grid of one render.
struct Grid {
    double fps = 30.0;
    bool has_audio = false;
    int rate = 0;
    std::int64_t base = 0;
    double spf = 0.0;
    std::int64_t n_out = 0;
    std::int64_t audio_len = 0;
};

// Nearest integer, an exact half to the even neighbour.
std::int64_t round_half_even(double value) { return static_cast<std::int64_t>(std::nearbyint(value)); }

Grid output_grid(const doa_take::DoaTake& take, const std::vector<float>* soundtrack) {
    Grid g;
    const auto n_frames = static_cast<std::int64_t>(take.n_frames());
    const double duration = take.duration_s();
    if (n_frames > 1 && duration > 0.0) g.fps = static_cast<double>(n_frames - 1) / duration;
    g.has_audio = soundtrack != nullptr && !soundtrack->empty();
    g.rate = take.sample_rate;
    g.base = n_frames > 0 ? take.sample_index_of_frame(0) : 0;
    g.spf = static_cast<double>(g.rate) / g.fps;
    if (g.has_audio) {
        g.audio_len = static_cast<std::int64_t>(soundtrack->size());
        g.n_out = static_cast<std::int64_t>(
            std::floor(static_cast<double>(std::max<std::int64_t>(0, g.audio_len - g.base)) / g.spf));
    } else {
        g.n_out = n_frames;
    }
    if (g.n_out <= 0) g.n_out = std::min<std::int64_t>(n_frames, 1);
    if (g.has_audio && g.n_out != n_frames) {
        diagnostic("[doa-post] rendering " + std::to_string(g.n_out) + " frames at " +
                   text_forms::format_fixed(g.fps, 2) + " fps to match " +
                   text_forms::format_fixed(static_cast<double>(g.audio_len - g.base) / g.rate, 2) +
                   "s of audio (take has " + std::to_string(n_frames) + " frames spanning " +
                   text_forms::format_fixed(duration, 2) + "s)");
    }
    return g;
}

// The dots and edge arrows of the lit tracks at `sample`, strongest first.
void draw_tracks(cv::Mat& frame, const Timeline& timeline, std::int64_t sample, int rate, const RenderOptions& o) {
    const cv::Size size(frame.cols, frame.rows);
    const cv::Size calib(o.calib_size.first, o.calib_size.second);
    const auto lit = doa_engine::lit_tracks_at_sample(timeline, sample, rate, DOT_HOLD_S);
    const std::size_t n_drawn = std::min(lit.size(), static_cast<std::size_t>(std::max(1, o.n_speakers)));
    for (std::size_t k = 0; k < n_drawn; ++k) {
        const double x = lit[k].x, y = lit[k].y, z = lit[k].z;
        const cv::Point p = doa_projection::project_vector(o.mtx, o.dist, x, y, z, size, calib, o.trim_rot);
        if (p.x >= 0 && p.x < size.width && p.y >= 0 && p.y < size.height) {
            const double conf = std::sqrt(x * x + y * y + z * z);
            const int radius =
                std::max(MIN_DOT_RADIUS, static_cast<int>(std::floor(std::min(conf, 1.0) * MAX_DOT_RADIUS)));
            cv::circle(frame, p, radius, COLOR_TRACKED, cv::FILLED, cv::LINE_AA);
            continue;
        }
        const auto arrow = doa_projection::edge_arrow_points(x, y, z, size, 20, 25, o.trim_rot);
        if (arrow)
            cv::arrowedLine(frame, arrow->base, arrow->tip, COLOR_TRACKED, ARROW_THICKNESS, cv::LINE_AA, 0,
                            ARROW_TIP_LENGTH);
    }
}

}  // namespace

std::vector<cv::Point> _cross_points(const std::vector<doa_score::Label>& labels, double t, cv::Size frame_size,
                                     const RenderOptions& options) {
    const cv::Size calib(options.calib_size.first, options.calib_size.second);
    const int margin = doa_projection::GT_EDGE_MARGIN;
    std::vector<cv::Point> points;
    for (const auto& label : labels) {
        if (label.ignore || !label.xyz || t < label.start || t > label.end) continue;
        const auto& v = *label.xyz;
        const cv::Point g = doa_projection::project_vector(options.mtx, options.dist, v[0], v[1], v[2], frame_size,
                                                           calib, std::nullopt);
        if (g.x == -1 && g.y == -1) continue;
        if (g.x < -margin || g.x >= frame_size.width + margin || g.y < -margin || g.y >= frame_size.height + margin)
            continue;
        points.push_back(g);
    }
    return points;
}

namespace {

// The crosses of the labels covering second `t`.
void draw_labels(cv::Mat& frame, const std::vector<doa_score::Label>& labels, double t, const RenderOptions& o) {
    for (const cv::Point& g : _cross_points(labels, t, cv::Size(frame.cols, frame.rows), o))
        cv::drawMarker(frame, g, COLOR_GROUND_TRUTH, cv::MARKER_CROSS, doa_projection::GT_MARKER_SIZE,
                       doa_projection::GT_MARKER_THICKNESS, cv::LINE_AA);
}

}  // namespace

void _draw_overlay(cv::Mat& frame, const Timeline& timeline, std::int64_t sample, int rate,
                   const RenderOptions& options) {
    draw_tracks(frame, timeline, sample, rate, options);
    // Crosses go on top of the dots.
    if (options.labels != nullptr && !options.labels->empty())
        draw_labels(frame, *options.labels, static_cast<double>(sample) / rate, options);
}

namespace {

// The slots of the grid, written one by one; returns the frames written.
std::int64_t render_slots(const doa_take::DoaTake& take, const Timeline& timeline, const Grid& g,
                          doa_take::VideoFrameReader& reader, avi_writer::AviWriter& writer, const RenderOptions& o) {
    std::int64_t written = 0;
    for (std::int64_t oi = 0; oi < g.n_out; ++oi) {
        if (o.cancel && o.cancel()) break;
        const std::int64_t sample = round_half_even(static_cast<double>(g.base) + static_cast<double>(oi) * g.spf);
        const long long take_frame = g.has_audio ? take.frame_at_sample(sample) : oi;
        const auto source = reader.frame(take_frame);
        if (!source) continue;
        cv::Mat frame = source->clone();
        _draw_overlay(frame, timeline, sample, g.rate, o);
        std::optional<dsp::AudioView> span;
        if (g.has_audio) {
            const std::int64_t start = std::max<std::int64_t>(0, std::min(sample, g.audio_len));
            std::int64_t end = round_half_even(static_cast<double>(g.base) + static_cast<double>(oi + 1) * g.spf);
            end = std::max(start, std::min(end, g.audio_len));
            span = dsp::AudioView::mono(
                std::span<const float>(o.soundtrack->data() + start, static_cast<std::size_t>(end - start)));
        }
        writer.add_frame(frame, span);
        ++written;
        if (o.progress && oi % PROGRESS_EVERY == 0) o.progress(oi, g.n_out);
    }
    return written;
}

}  // namespace

int render_doa_video(const doa_take::DoaTake& take, const Timeline& timeline, const std::filesystem::path& out_path,
                     const RenderOptions& options) {
    return _render_doa_video(take, timeline, out_path, options, {});
}

int _render_doa_video(const doa_take::DoaTake& take, const Timeline& timeline, const std::filesystem::path& out_path,
                      const RenderOptions& options, const std::function<void(avi_writer::AviWriter&)>& on_writer,
                      std::unique_ptr<doa_take::FrameCapture> capture) {
    doa_take::VideoFrameReader reader = capture ? doa_take::VideoFrameReader(take.video_path, std::move(capture))
                                                : doa_take::VideoFrameReader(take.video_path);
    if (!reader.ok())
        throw MissingPairError(
            "Couldn't read " + take.video_path.filename().string() + ": " + reader.error.value_or(""),
            {PairFailure::UnreadableVideo, take.video_path.filename().string(), {}, 0, 0});
    std::int64_t written = 0;
    Grid grid;
    bool finished = false;
    try {
        grid = output_grid(take, options.soundtrack);
        avi_writer::AviOptions avi;
        avi.audio_channels = grid.has_audio ? 1 : 0;
        avi.audio_rate = grid.rate;
        avi_writer::AviWriter writer(out_path, take.frame_size, grid.fps, avi);
        try {
            if (on_writer) on_writer(writer);
            written = render_slots(take, timeline, grid, reader, writer, options);
        } catch (...) {
            try {
                writer.close();
            } catch (...) {
                // The render's own failure is the one passed on.
            }
            throw;
        }
        writer.close();
        finished = writer.finished();
    } catch (...) {
        reader.close();
        throw;
    }
    reader.close();
    // A file the writer could not finish is never reported as a video.
    if (!finished)
        throw MissingPairError("Couldn't finish the video " + out_path.string(),
                               {PairFailure::VideoNotWritten, out_path.filename().string(), {}, 0, 0});
    if (options.progress) options.progress(grid.n_out, grid.n_out);
    return static_cast<int>(written);
}

}  // namespace kvr::doa_postprocess
