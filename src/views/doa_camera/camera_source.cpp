#include "views/doa_camera/camera_source.h"

#include <mutex>

#include "video/video_stack.h"

namespace kvr::views {
namespace {

class OpenCvCamera final : public CameraSource {
public:
    OpenCvCamera(int index, int backend) : cap_(video::open_camera(index, backend)) {}
    bool opened() const override { return cap_->is_opened(); }
    bool set(int prop, double value) override { return cap_->set(prop, value); }
    double get(int prop) const override { return cap_->get(prop); }
    bool read(cv::Mat& frame) override { return cap_->read(frame); }
    void release() override { cap_->release(); }

private:
    const std::unique_ptr<video::Capture> cap_;  // a cv::VideoCapture of the video stack
};

std::mutex& factory_lock() {
    static std::mutex m;
    return m;
}

CameraFactory& installed_factory() {
    static CameraFactory f;  // guarded by factory_lock(); empty = OpenCV
    return f;
}

}  // namespace

CameraFactory opencv_camera_factory() {
    return [](int index, int backend) -> std::shared_ptr<CameraSource> {
        return std::make_shared<OpenCvCamera>(index, backend);
    };
}

CameraFactory camera_factory() {
    std::lock_guard lock(factory_lock());
    return installed_factory() ? installed_factory() : opencv_camera_factory();
}

CameraFactory install_camera_factory(CameraFactory factory) {
    std::lock_guard lock(factory_lock());
    CameraFactory previous = std::move(installed_factory());
    installed_factory() = std::move(factory);
    return previous;
}

}  // namespace kvr::views
