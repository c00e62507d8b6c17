// The canvas's camera: background opens guarded by a generation number, background releases, the camera-rate
// log; the calibration it projects with.
#include <QTimer>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "audio/monotonic_clock.h"
#include "common/diagnostics.h"
#include "common/failure_hooks.h"
#include "common/failure_name.h"
#include "common/text_forms.h"
#include "config/platform_support.h"
#include "doa/doa_calibration.h"
#include "doa/doa_projection.h"
#include "views/doa_camera/doa_camera_widget.h"
#include "views/doa_camera/doa_camera_widget_internal.h"
#include "video/video_stack.h"

namespace kvr::views {

using text_forms::format_fixed;

bool CaptureHandle::read(cv::Mat& frame) {
    std::lock_guard lock(mutex_);
    if (released_ || !source_) return false;
    return source_->read(frame);
}

void CaptureHandle::release() noexcept {
    std::lock_guard lock(mutex_);
    if (released_) return;
    released_ = true;
    try {
        if (source_) source_->release();
    } catch (...) {
        // The canvas does not observe a release's outcome.
    }
    source_.reset();
}

namespace {

// Takes the ended threads out of `threads`, to be joined by the caller outside any lock.
std::vector<CaptureThread> take_ended(std::vector<CaptureThread>& threads) {
    std::vector<CaptureThread> ended;
    for (auto it = threads.begin(); it != threads.end();) {
        if (it->ended->load()) {
            ended.push_back(std::move(*it));
            it = threads.erase(it);
        } else {
            ++it;
        }
    }
    return ended;
}

void join_all(std::vector<CaptureThread>& threads) {
    for (CaptureThread& t : threads)
        if (t.thread.joinable()) t.thread.join();
}

}  // namespace

void start_capture_thread(const std::shared_ptr<DoaCanvasCaptureState>& state, const std::string& name,
                          std::function<void()> body) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::vector<CaptureThread> finished;
    std::optional<CaptureThread> orphan;  // started after the canvas went: the reaper's
    {
        std::lock_guard lock(state->mutex);
        finished = take_ended(state->threads);
        ++state->pending;
        try {
            CaptureThread t{std::thread([state, name, ended, body = std::move(body)]() mutable {
                                failure_hooks::run_guarded(name, body);
                                body = nullptr;  // what it holds goes before the thread reports its end
                                {
                                    std::lock_guard lock(state->mutex);
                                    --state->pending;
                                    state->changed.notify_all();
                                }
                                ended->store(true);
                            }),
                            ended};
            if (state->orphaned)
                orphan = std::move(t);
            else
                state->threads.push_back(std::move(t));
        } catch (...) {
            --state->pending;
            throw;
        }
    }
    if (orphan) capture_thread_reaper().adopt(std::move(*orphan));
    join_all(finished);
}

void hand_over_capture_threads(const std::shared_ptr<DoaCanvasCaptureState>& state) {
    std::vector<CaptureThread> threads;
    {
        std::lock_guard lock(state->mutex);
        state->orphaned = true;
        threads = std::move(state->threads);
        state->threads.clear();
    }
    for (CaptureThread& t : threads) {
        if (t.ended->load())
            t.thread.join();
        else
            capture_thread_reaper().adopt(std::move(t));
    }
}

CaptureThreadReaper& capture_thread_reaper() {
    static CaptureThreadReaper reaper;
    return reaper;
}

void CaptureThreadReaper::adopt(CaptureThread t) {
    std::vector<CaptureThread> finished;
    {
        std::lock_guard lock(mutex_);
        finished = take_ended(threads_);
        threads_.push_back(std::move(t));
    }
    join_all(finished);
}

std::size_t CaptureThreadReaper::reap() {
    std::vector<CaptureThread> finished;
    std::size_t running = 0;
    {
        std::lock_guard lock(mutex_);
        finished = take_ended(threads_);
        running = threads_.size();
    }
    join_all(finished);
    return running;
}

CaptureThreadReaper::~CaptureThreadReaper() {
    const auto deadline = std::chrono::steady_clock::now() + EXIT_WAIT;
    while (reap() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::lock_guard lock(mutex_);
    if (threads_.empty()) return;
    // Still inside a driver call after the wait: the process's end stops them. Their thread objects are kept
    // (never destroyed while joinable) rather than detached.
    [[maybe_unused]] auto* kept = new std::vector<CaptureThread>(std::move(threads_));
}

void release_in_background(const std::shared_ptr<DoaCanvasCaptureState>& state, std::shared_ptr<CaptureHandle> cap) {
    if (!cap) return;
    start_capture_thread(state, "doa-cam-release", [cap] { cap->release(); });
}

bool DoaCameraWidget::wait_for_pending_releases(std::chrono::milliseconds timeout) {
    std::unique_lock lock(capture_->mutex);
    return capture_->changed.wait_for(lock, timeout, [&] { return capture_->pending == 0; });
}

std::uint64_t DoaCameraWidget::_begin_open() {
    std::lock_guard lock(capture_->mutex);
    capture_->running = true;
    capture_->open_fault.reset();  // a new request: an older one's failure no longer shows
    return ++capture_->generation;
}

void DoaCameraWidget::start() {
    if (!capture_->installed()) _open_camera(_begin_open());
    {
        std::lock_guard lock(capture_->mutex);
        capture_->running = true;
    }
    timer_->start();
}

void DoaCameraWidget::start_paint_only() {
    {
        std::lock_guard lock(capture_->mutex);
        capture_->running = true;
    }
    timer_->start();
}

void DoaCameraWidget::open_camera_async() {
    timer_->start();
    const std::uint64_t generation = _begin_open();
    // The thread runs _open_camera, which reads only the shared state, the factory, the index and the
    // calibration size; the canvas outlives it at most by the destructor's bounded wait, so it captures copies.
    auto state = capture_;
    auto factory = factory_;
    const int index = cam_index_.load();
    const cv::Size want = calib_size_;
    start_capture_thread(state, "doa-cam-open", [state, factory, index, want, generation] {
        try {
            open_camera_into(state, factory, index, want, generation);
        } catch (const std::exception& e) {
            diagnostic("[doa-cam] async camera open failed: " + failure_text(e));
            std::lock_guard lock(state->mutex);
            if (generation == state->generation && state->running)
                state->open_fault = CameraOpenFault{index, failure_text(e)};
        }
    });
}

void DoaCameraWidget::stop() {
    timer_->stop();
    {
        std::lock_guard lock(capture_->mutex);
        capture_->running = false;
        ++capture_->generation;  // an open still under way installs nothing
        capture_->open_fault.reset();
    }
    camera_fault_.reset();
    _close_camera();
}

bool DoaCameraWidget::switch_camera(int new_index) {
    cam_index_.store(new_index);
    _close_camera();
    return _open_camera(_begin_open());
}

void DoaCameraWidget::switch_camera_async(int new_index) {
    cam_index_.store(new_index);
    _close_camera();
    first_real_frame_ = false;
    open_camera_async();
}

bool DoaCameraWidget::_open_camera(std::uint64_t generation) {
    return open_camera_into(capture_, factory_, cam_index_.load(), calib_size_, generation);
}

namespace {

// The four characters of a fourcc code, lowest byte first, each byte one code point; "?" for 0.
std::string fourcc_text(int code) {
    if (code == 0) return "?";
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) {
        const unsigned c = (static_cast<unsigned>(code) >> shift) & 0xFFu;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

bool open_camera_into(const std::shared_ptr<DoaCanvasCaptureState>& state, const CameraFactory& factory, int index,
                      cv::Size calib_size, std::uint64_t generation) {
    const int backend = platform_support::opencv_capture_backend();
    std::shared_ptr<CameraSource> source = factory(index, backend);
    auto is_current = [&] { return generation == state->generation && state->running; };
    if (!source || !source->opened()) {
        diagnostic("[doa-cam] failed to open camera " + std::to_string(index));
        if (source) source->release();
        std::shared_ptr<CaptureHandle> old;
        {
            std::lock_guard lock(state->mutex);
            if (is_current()) {
                old = std::exchange(state->cap, nullptr);
                state->open_fault = CameraOpenFault{index, ""};
            }
        }
        release_in_background(state, std::move(old));
        return false;
    }
    const cv::Size want =
        calib_size.empty() ? cv::Size(DoaCameraWidget::DEFAULT_CAM_SIZE.first, DoaCameraWidget::DEFAULT_CAM_SIZE.second)
                           : calib_size;
    try {
        source->set(cv::CAP_PROP_FRAME_WIDTH, want.width);
        source->set(cv::CAP_PROP_FRAME_HEIGHT, want.height);
        source->set(cv::CAP_PROP_FOURCC, video::fourcc('M', 'J', 'P', 'G'));
    } catch (...) {
        // The camera runs at what the driver chose; the next line shows it.
    }
    try {
        const int got = static_cast<int>(source->get(cv::CAP_PROP_FOURCC));
        const int w = static_cast<int>(source->get(cv::CAP_PROP_FRAME_WIDTH));
        const int h = static_cast<int>(source->get(cv::CAP_PROP_FRAME_HEIGHT));
        diagnostic("[doa-cam] camera opened idx=" + std::to_string(index) + " " + std::to_string(w) + "x" +
                   std::to_string(h) + " fourcc=" + text_forms::quoted(fourcc_text(got)) + " (asked MJPG " +
                   std::to_string(want.width) + "x" + std::to_string(want.height) + ")");
    } catch (...) {
        // No line; the capture is installed all the same.
    }
    auto handle = std::make_shared<CaptureHandle>(std::move(source));
    std::shared_ptr<CaptureHandle> old;
    bool installed = false;
    {
        std::lock_guard lock(state->mutex);
        if (is_current()) {
            old = std::exchange(state->cap, handle);
            state->open_fault.reset();
            installed = true;
        }
    }
    if (!installed) {
        handle->release();  // superseded, or the canvas stopped meanwhile: this open's own capture goes
        return false;
    }
    release_in_background(state, std::move(old));
    return true;
}

void DoaCameraWidget::_close_camera() {
    std::shared_ptr<CaptureHandle> cap;
    {
        std::lock_guard lock(capture_->mutex);
        cap = std::exchange(capture_->cap, nullptr);
    }
    last_frame_.reset();
    rate_window_t0_ = 0.0;
    slow_rate_logged_ = false;
    release_in_background(capture_, std::move(cap));
}

void DoaCameraWidget::_log_camera_rate() {
    const double now = _now();
    if (rate_window_t0_ == 0.0) {
        rate_window_t0_ = now;
        rate_window_frames_ = frames_read_;
        return;
    }
    const double elapsed = now - rate_window_t0_;
    if (elapsed < RATE_LOG_PERIOD_S) return;
    const double fps = static_cast<double>(frames_read_ - rate_window_frames_) / elapsed;
    rate_window_t0_ = now;
    rate_window_frames_ = frames_read_;
    if (fps >= SLOW_RATE_FPS) {
        if (slow_rate_logged_) {
            slow_rate_logged_ = false;
            diagnostic("[doa-cam] camera back up to " + format_fixed(fps, 1) + " fps");
        }
        return;
    }
    slow_rate_logged_ = true;
    diagnostic("[doa-cam] camera delivering only " + format_fixed(fps, 1) + " fps (" + std::to_string(frames_read_) +
               " frames, " + std::to_string(read_misses_) +
               " empty reads) \u2014 holding the last frame; the picture will look frozen");
}

void DoaCameraWidget::_load_calibration() {
    if (!calibration_path_ || calibration_path_->empty()) return;
    try {
        const std::filesystem::path path(*calibration_path_);
        const doa_calibration::StoredCalibration c = doa_calibration::read_calibration(path);
        if (!c.mtx || !c.dist) return;
        mtx_ = c.mtx;
        dist_ = c.dist;
        const std::optional<cv::Size> size = doa_calibration::read_calibration_size(path);
        if (size) calib_size_ = *size;
        const cv::Matx33d& m = *mtx_;
        diagnostic("[doa-cam] calibration loaded from " + path.filename().string() +
                   ": fx=" + format_fixed(m(0, 0), 1) + " cx=" + format_fixed(m(0, 2), 1) +
                   " cy=" + format_fixed(m(1, 2), 1) + " rms=" + (c.rms ? format_fixed(*c.rms, 3) : std::string("?")) +
                   " measured_at=" + std::to_string(calib_size_.width) + "x" + std::to_string(calib_size_.height) +
                   (size ? "" : " (assumed)") + " convention=" +
                   (c.frame_convention.empty() ? std::string("unrecorded (legacy)") : c.frame_convention));
    } catch (const std::exception& e) {
        diagnostic("[doa-cam] calibration load failed: " + failure_text(e));
        mtx_.reset();
        dist_.reset();
    }
}

cv::Point DoaCameraWidget::_project(double x, double y, double z, bool trim) const {
    return doa_projection::project_vector(mtx_, dist_, x, y, z, cv::Size(frame_w_, frame_h_), calib_size_,
                                          trim ? trim_rot_ : std::nullopt);
}

void DoaCameraWidget::_draw_edge_arrow(cv::Mat& frame, double doa_x, double doa_y, double doa_z,
                                       const std::array<int, 3>& color) const {
    const auto arrow =
        doa_projection::edge_arrow_points(doa_x, doa_y, doa_z, cv::Size(frame_w_, frame_h_), 20, 25, trim_rot_);
    if (!arrow) return;
    cv::arrowedLine(frame, arrow->base, arrow->tip, cv::Scalar(color[0], color[1], color[2]), 2, cv::LINE_AA, 0, 0.35);
}

}  // namespace kvr::views
