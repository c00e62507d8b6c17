// The module kvr_video: the video stack over OpenCV's video I/O and image codecs. Built as a loadable module of
// its own and opened by the loader (video_stack.cpp) on first use; nothing else links these two libraries.
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include "video/video_stack_internal.h"

namespace kvr::video {
namespace {

class OpenCvCapture final : public Capture {
public:
    OpenCvCapture(int index, int api) : capture_(index, api) {}
    explicit OpenCvCapture(const std::string& path) : capture_(path) {}
    bool is_opened() const override { return capture_.isOpened(); }
    bool set(int prop, double value) override { return capture_.set(prop, value); }
    double get(int prop) const override { return capture_.get(prop); }
    bool read(cv::Mat& frame) override { return capture_.read(frame); }
    void release() override { capture_.release(); }

private:
    cv::VideoCapture capture_;
};

class OpenCvWriter final : public Writer {
public:
    bool open(const std::string& path, int fourcc, double fps, cv::Size frame_size, bool is_color) override {
        return writer_.open(path, fourcc, fps, frame_size, is_color);
    }
    bool is_opened() const override { return writer_.isOpened(); }
    void write(const cv::Mat& frame) override { writer_.write(frame); }
    void release() override { writer_.release(); }

private:
    cv::VideoWriter writer_;
};

class OpenCvStack final : public Stack {
public:
    std::unique_ptr<Capture> open_camera(int index, int api) const override {
        return std::make_unique<OpenCvCapture>(index, api);
    }
    std::unique_ptr<Capture> open_file(const std::string& path) const override {
        return std::make_unique<OpenCvCapture>(path);
    }
    std::unique_ptr<Writer> make_writer() const override { return std::make_unique<OpenCvWriter>(); }
    bool encode_jpeg(const cv::Mat& image, int quality, std::vector<unsigned char>& out) const override {
        return cv::imencode(".jpg", image, out, {cv::IMWRITE_JPEG_QUALITY, quality});
    }
};

}  // namespace
}  // namespace kvr::video

extern "C" __attribute__((visibility("default"))) const kvr::video::Stack* kvr_video_stack_1() {
    static const kvr::video::OpenCvStack stack;
    return &stack;
}
