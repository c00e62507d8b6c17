#pragma once
// The camera seam of the DoA camera window: one open camera (opened, set, get, read, release), made by a
// factory from a capture index and a capture back end. The program's factory wraps cv::VideoCapture (through
// the video stack, src/video, which its first camera loads); tests install a scripted fake
// (tests/support/fake_camera.h).
//
// Threads: a CameraSource is used by one thread at a time; its owner serialises reads and the release. A
// factory may be called from any thread at the same time. The process-wide factory is swapped under a lock.
#include <opencv2/core.hpp>

#include <functional>
#include <memory>

namespace kvr::views {

class CameraSource {
public:
    virtual ~CameraSource() = default;
    // True when the camera opened (cv::VideoCapture::isOpened).
    virtual bool opened() const = 0;
    // Requests a property (a cv::CAP_PROP_* id); the answer is the driver's. May throw.
    virtual bool set(int prop, double value) = 0;
    // The property's current value; 0 when unknown. May throw.
    virtual double get(int prop) const = 0;
    // One BGR frame into `frame` (blocking); false (and an empty frame) when none came.
    virtual bool read(cv::Mat& frame) = 0;
    // Releases the device; later reads fail. Idempotent.
    virtual void release() = 0;
};

// Makes (and tries to open) the camera at `index` through the capture back end `backend` (a cv::CAP_* id).
// Never returns null; a camera that did not open answers opened() false. May throw.
using CameraFactory = std::function<std::shared_ptr<CameraSource>(int index, int backend)>;

// The cv::VideoCapture factory.
CameraFactory opencv_camera_factory();

// The process-wide factory (the OpenCV one until replaced). install_camera_factory returns the factory it
// replaces; an empty one restores the OpenCV factory. Any thread.
CameraFactory camera_factory();
CameraFactory install_camera_factory(CameraFactory factory);

}  // namespace kvr::views
