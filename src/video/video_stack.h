#pragma once
// The camera and video stack: live cameras, video files read and written, and JPEG encoding, done by OpenCV's
// video I/O and image codecs. Those two libraries pull in well over a hundred shared libraries of their own
// (FFmpeg, GStreamer, GDAL, ...), so the programs do not link them: they live in the module kvr_video, staged
// beside the executables, which the first use of any function here opens (and keeps open for the rest of the
// process). A program whose user never opens a camera or a video never loads them.
//
// Errors: a module that cannot be found or opened throws system_library::SystemLibraryError ("cannot load the
// video module <path> (<reason>)") from the call that needed it, and again from every later call until one
// succeeds; OpenCV's own failures (cv::Exception) pass through unchanged.
// Threads: any thread may make captures and writers at once (the first use loads the module under a lock);
// each Capture and Writer is used by one thread at a time, as its OpenCV counterpart is.
#include <opencv2/core.hpp>

#include <memory>
#include <string>
#include <vector>

namespace kvr::video {

// One open capture (cv::VideoCapture): a camera or a video file.
class Capture {
public:
    virtual ~Capture() = default;
    virtual bool is_opened() const = 0;
    // Requests a property (a cv::CAP_PROP_* id); the answer is the back end's.
    virtual bool set(int prop, double value) = 0;
    // The property's current value; 0 when unknown.
    virtual double get(int prop) const = 0;
    // The next frame into `frame` (blocking); false (and an empty frame) when none came.
    virtual bool read(cv::Mat& frame) = 0;
    // Closes the capture; idempotent.
    virtual void release() = 0;
};

// One video file being written (cv::VideoWriter).
class Writer {
public:
    virtual ~Writer() = default;
    virtual bool open(const std::string& path, int fourcc, double fps, cv::Size frame_size, bool is_color) = 0;
    virtual bool is_opened() const = 0;
    virtual void write(const cv::Mat& frame) = 0;
    // Finishes the file; idempotent.
    virtual void release() = 0;
};

// The camera at `index` through the capture back end `api` (a cv::CAP_* id); a camera that did not open
// answers is_opened() false. Never null.
std::unique_ptr<Capture> open_camera(int index, int api);
// The video file at `path` (UTF-8 on every system, as OpenCV takes it), with OpenCV's choice of back end;
// one that did not open answers is_opened() false. Never null.
std::unique_ptr<Capture> open_file(const std::string& path);
// A writer not yet open.
std::unique_ptr<Writer> make_writer();
// `image` as JPEG at `quality` (cv::imencode(".jpg", ...) with IMWRITE_JPEG_QUALITY) into `out`; false when
// the encoder refuses it.
bool encode_jpeg(const cv::Mat& image, int quality, std::vector<unsigned char>& out);

// The four-character code of a codec, as cv::VideoWriter::fourcc makes it (first character lowest).
constexpr int fourcc(char c1, char c2, char c3, char c4) {
    return (c1 & 255) + ((c2 & 255) << 8) + ((c3 & 255) << 16) + ((c4 & 255) << 24);
}

// Whether this process has loaded the module (tests and benches: the start of a program must not).
bool is_loaded();

}  // namespace kvr::video
