// Single frames of a take video by index, positioning the decoder only when the index is not the next one.
#include "doa/takes/doa_take.h"

#include "common/diagnostics.h"
#include "common/failure_name.h"

#include <opencv2/videoio.hpp>  // the capture property ids (the capture comes from the video stack)

#include <algorithm>

namespace kvr::doa_take {
namespace {

class OpenCvFrameCapture final : public FrameCapture {
public:
    explicit OpenCvFrameCapture(const std::filesystem::path& path) : capture_(video::open_file(path.string())) {}
    bool is_open() const { return capture_->is_opened(); }
    bool set_position(double frame_index) override { return capture_->set(cv::CAP_PROP_POS_FRAMES, frame_index); }
    bool read(cv::Mat& frame) override { return capture_->read(frame); }
    void release() override { capture_->release(); }

private:
    const std::unique_ptr<video::Capture> capture_;
};

}  // namespace

VideoFrameReader::VideoFrameReader(std::filesystem::path video_path_) : video_path(std::move(video_path_)) {
    try {
        auto capture = std::make_unique<OpenCvFrameCapture>(video_path);
        if (!capture->is_open()) {
            error = "couldn't open " + video_path.filename().string();
            capture->release();
        } else {
            cap_ = std::move(capture);
        }
    } catch (const std::exception& failure) {
        error = failure_text(failure);
    }
    if (error) diagnostic("[doa-take] video reader unavailable: " + *error);
}

VideoFrameReader::VideoFrameReader(std::filesystem::path video_path_, std::unique_ptr<FrameCapture> capture)
    : video_path(std::move(video_path_)), cap_(std::move(capture)) {}

VideoFrameReader::~VideoFrameReader() { close(); }

std::optional<cv::Mat> VideoFrameReader::frame(long long frame_idx) {
    if (!cap_) return std::nullopt;
    const long long idx = std::max(0LL, frame_idx);
    if (idx == last_idx_ && last_frame_) return last_frame_;
    try {
        if (idx != next_idx_) {
            cap_->set_position(static_cast<double>(idx));
            next_idx_ = idx;
        }
        cv::Mat image;
        if (!cap_->read(image) || image.empty()) return last_frame_;
        next_idx_ = idx + 1;
        last_idx_ = idx;
        last_frame_ = image;
        return image;
    } catch (const std::exception& failure) {
        error = failure_text(failure);
        return last_frame_;
    }
}

void VideoFrameReader::close() noexcept {
    std::unique_ptr<FrameCapture> capture = std::move(cap_);
    cap_.reset();
    if (!capture) return;
    try {
        capture->release();
    } catch (...) {
        // Errors of the release are ignored: the reader is closed either way.
    }
}

}  // namespace kvr::doa_take
