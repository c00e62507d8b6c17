#pragma once
// A scripted camera for the DoA camera canvas and window: plays a list of images or an MJPG AVI the test wrote,
// and can refuse to open, throw, answer a negotiated size and fourcc, stop delivering after n frames (or by a
// predicate), or hold its open or a read on a latch until the test opens it. The factory counts what was made and
// released, per capture index. Suites that include this link kvr_doa_camera and OpenCV videoio.
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "views/doa_camera/camera_source.h"

namespace kvr::test {

// Blocks waiters until opened; counts them.
class Latch {
public:
    void open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    void wait() {
        std::unique_lock lock(m_);
        ++waiting_;
        cv_.notify_all();
        cv_.wait(lock, [&] { return open_; });
        --waiting_;
    }
    int waiting() const {
        std::lock_guard lock(m_);
        return waiting_;
    }

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
    int waiting_ = 0;
};

struct FakeCameraScript {
    std::vector<cv::Mat> frames;  // BGR, played in order, looped
    std::string avi_path;         // or the frames of this video (looped)
    bool refuse_open = false;
    bool throw_on_open = false;
    double width = 640, height = 480;                             // what get() answers
    double fourcc = cv::VideoWriter::fourcc('M', 'J', 'P', 'G');  // what get() answers
    std::optional<int> fail_after;                                // reads after this many frames fail
    std::function<bool(int read_no)> deliver;                     // false: this read fails
    std::shared_ptr<Latch> open_latch;                            // the factory call waits on it
    std::shared_ptr<Latch> read_latch;                            // every read waits on it
};

class FakeCameraFactory {
public:
    struct Counts {
        std::atomic<int> made{0};
        std::atomic<int> opened{0};
        std::atomic<int> released{0};
    };

    // The script for `index` (others get the default script).
    void script(int index, FakeCameraScript s) {
        std::lock_guard lock(state_->m);
        state_->scripts[index] = std::move(s);
    }
    void default_script(FakeCameraScript s) {
        std::lock_guard lock(state_->m);
        state_->fallback = std::move(s);
    }
    Counts& counts(int index) {
        std::lock_guard lock(state_->m);
        auto& c = state_->counts[index];
        if (!c) c = std::make_shared<Counts>();
        return *c;
    }
    // Every set() call of every camera: (index, prop, value).
    std::vector<std::tuple<int, int, double>> sets() const {
        std::lock_guard lock(state_->m);
        return state_->sets;
    }
    std::vector<int> backends() const {
        std::lock_guard lock(state_->m);
        return state_->backends;
    }

    views::CameraFactory factory() {
        auto state = state_;
        return [state](int index, int backend) -> std::shared_ptr<views::CameraSource> {
            FakeCameraScript s;
            std::shared_ptr<Counts> counts;
            {
                std::lock_guard lock(state->m);
                auto it = state->scripts.find(index);
                s = it != state->scripts.end() ? it->second : state->fallback;
                auto& c = state->counts[index];
                if (!c) c = std::make_shared<Counts>();
                counts = c;
                state->backends.push_back(backend);
            }
            if (s.open_latch) s.open_latch->wait();
            if (s.throw_on_open) throw std::runtime_error("camera driver crashed");
            ++counts->made;
            if (!s.refuse_open) ++counts->opened;
            return std::make_shared<Camera>(state, index, std::move(s), counts);
        };
    }

private:
    struct State {
        mutable std::mutex m;
        std::map<int, FakeCameraScript> scripts;
        FakeCameraScript fallback;
        std::map<int, std::shared_ptr<Counts>> counts;
        std::vector<std::tuple<int, int, double>> sets;
        std::vector<int> backends;
    };

    class Camera final : public views::CameraSource {
    public:
        Camera(std::shared_ptr<State> state, int index, FakeCameraScript s, std::shared_ptr<Counts> counts)
            : state_(std::move(state)), index_(index), s_(std::move(s)), counts_(std::move(counts)) {
            if (!s_.refuse_open && !s_.avi_path.empty()) video_.open(s_.avi_path, cv::CAP_ANY);
        }
        bool opened() const override { return !s_.refuse_open && !released_; }
        bool set(int prop, double value) override {
            std::lock_guard lock(state_->m);
            state_->sets.emplace_back(index_, prop, value);
            return true;
        }
        double get(int prop) const override {
            if (prop == cv::CAP_PROP_FRAME_WIDTH) return s_.width;
            if (prop == cv::CAP_PROP_FRAME_HEIGHT) return s_.height;
            if (prop == cv::CAP_PROP_FOURCC) return s_.fourcc;
            return 0.0;
        }
        bool read(cv::Mat& frame) override {
            if (s_.read_latch) s_.read_latch->wait();
            const int n = reads_++;
            frame.release();
            if (released_ || s_.refuse_open) return false;
            if (s_.fail_after && delivered_ >= *s_.fail_after) return false;
            if (s_.deliver && !s_.deliver(n)) return false;
            if (!s_.avi_path.empty()) {
                if (!video_.read(frame)) {
                    video_.set(cv::CAP_PROP_POS_FRAMES, 0);
                    if (!video_.read(frame)) return false;
                }
            } else {
                if (s_.frames.empty()) return false;
                frame = s_.frames[static_cast<std::size_t>(delivered_) % s_.frames.size()].clone();
            }
            ++delivered_;
            return true;
        }
        void release() override {
            if (released_) return;
            released_ = true;
            ++counts_->released;
        }

    private:
        std::shared_ptr<State> state_;
        int index_;
        FakeCameraScript s_;
        std::shared_ptr<Counts> counts_;
        cv::VideoCapture video_;
        int reads_ = 0;
        int delivered_ = 0;
        bool released_ = false;
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace kvr::test
