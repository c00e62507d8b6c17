#pragma once
// The canvas's installed capture and the background threads that open and release cameras. The state is shared
// by the canvas, each open thread and each release thread, so a thread never reaches the canvas itself.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "views/doa_camera/camera_source.h"

namespace kvr::views {

// One camera as the canvas shares it: a tick reads and a release thread releases under its mutex, so a
// release waits for a read in progress and a read after the release finds no frame.
class CaptureHandle {
public:
    explicit CaptureHandle(std::shared_ptr<CameraSource> source) : source_(std::move(source)) {}
    bool read(cv::Mat& frame);
    void release() noexcept;

private:
    std::mutex mutex_;
    std::shared_ptr<CameraSource> source_;  // guarded by mutex_
    bool released_ = false;                 // guarded by mutex_
};

struct DoaCanvasCaptureState {
    std::mutex mutex;
    std::condition_variable changed;
    std::shared_ptr<CaptureHandle> cap;  // the installed capture (_cap); guarded by mutex
    std::uint64_t generation = 0;        // the newest open request; advanced by every request and by stop
    bool running = false;                // the canvas paints (between a start and a stop)
    int pending = 0;                     // open and release threads still running

    std::shared_ptr<CaptureHandle> installed() {
        std::lock_guard lock(mutex);
        return cap;
    }
};

// Runs `body` on a detached thread that holds `state` (never the canvas), counted in state->pending; the
// thread catches and reports everything. The canvas's destructor waits a bounded time for these.
void start_capture_thread(const std::shared_ptr<DoaCanvasCaptureState>& state, const std::string& name,
                          std::function<void()> body);
// Releases `cap` on its own background thread (nothing when null).
void release_in_background(const std::shared_ptr<DoaCanvasCaptureState>& state, std::shared_ptr<CaptureHandle> cap);

// Opens camera `index` through `factory`, asks for `calib_size` (empty: 640x480) in MJPG, logs what the driver
// negotiated, and installs the capture only while `generation` is the newest request and the canvas runs;
// otherwise releases its own capture. Returns whether it installed one. The factory may throw.
bool open_camera_into(const std::shared_ptr<DoaCanvasCaptureState>& state, const CameraFactory& factory, int index,
                      cv::Size calib_size, std::uint64_t generation);

}  // namespace kvr::views
