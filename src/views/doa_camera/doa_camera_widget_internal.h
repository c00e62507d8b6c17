#pragma once
// The canvas's installed capture and the background threads that open and release cameras. The state is shared
// by the canvas, each open thread and each release thread, so a thread never reaches the canvas itself.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// One open or release thread and the flag it raises as its very last step, so a join of an ended thread
// returns at once.
struct CaptureThread {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
};

// Why the newest camera request installed no capture: the index, and the failure's text ("" when the camera
// just did not open).
struct CameraOpenFault {
    int index = 0;
    std::string detail;
};

struct DoaCanvasCaptureState {
    std::mutex mutex;
    std::condition_variable changed;
    std::shared_ptr<CaptureHandle> cap;         // the installed capture (cap_); guarded by mutex
    std::uint64_t generation = 0;               // the newest open request; advanced by every request and by stop
    bool running = false;                       // the canvas paints (between a start and a stop)
    int pending = 0;                            // open and release threads still running
    std::optional<CameraOpenFault> open_fault;  // the newest request failed; guarded by mutex
    std::vector<CaptureThread> threads;         // started and not yet joined; guarded by mutex
    bool orphaned = false;                      // the canvas is gone: new threads go straight to the reaper

    std::shared_ptr<CaptureHandle> installed() {
        std::lock_guard lock(mutex);
        return cap;
    }
};

// Runs `body` on a thread that holds `state` (never the canvas), counted in state->pending and kept in
// state->threads until joined; the thread catches and reports everything. Threads that ended are joined at the
// next start; the canvas's destructor waits a bounded time for the rest and hands them to the reaper.
void start_capture_thread(const std::shared_ptr<DoaCanvasCaptureState>& state, const std::string& name,
                          std::function<void()> body);
// Releases `cap` on its own background thread (nothing when null).
void release_in_background(const std::shared_ptr<DoaCanvasCaptureState>& state, std::shared_ptr<CaptureHandle> cap);
// The canvas is going: joins its threads that ended and hands the others to the reaper.
void hand_over_capture_threads(const std::shared_ptr<DoaCanvasCaptureState>& state);

// Open and release threads that outlived their canvas (a driver call that hangs). Each is joined once it ends;
// at the program's exit the reaper waits EXIT_WAIT for those still running and joins them. One still inside
// the driver after that is left to the process's end, as the exit cannot be held up by a hung driver.
class CaptureThreadReaper {
public:
    static constexpr std::chrono::milliseconds EXIT_WAIT{2000};
    CaptureThreadReaper() = default;
    CaptureThreadReaper(const CaptureThreadReaper&) = delete;
    CaptureThreadReaper& operator=(const CaptureThreadReaper&) = delete;
    ~CaptureThreadReaper();
    void adopt(CaptureThread t);
    // Joins the adopted threads that ended; returns how many still run.
    std::size_t reap();

private:
    std::mutex mutex_;
    std::vector<CaptureThread> threads_;  // guarded by mutex_
};
CaptureThreadReaper& capture_thread_reaper();

// Opens camera `index` through `factory`, asks for `calib_size` (empty: 640x480) in MJPG, logs what the driver
// negotiated, and installs the capture only while `generation` is the newest request and the canvas runs;
// otherwise releases its own capture. Returns whether it installed one. The factory may throw.
bool open_camera_into(const std::shared_ptr<DoaCanvasCaptureState>& state, const CameraFactory& factory, int index,
                      cv::Size calib_size, std::uint64_t generation);

}  // namespace kvr::views
