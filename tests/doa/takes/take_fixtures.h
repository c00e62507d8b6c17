#pragma once
// Small take videos and WAV files for the DoA take tests.

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <sndfile.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/sound_files/sound_file_open.h"

namespace kvr::test {

// A frame whose content tells its index apart: a bright bar at a position given by the index.
inline cv::Mat numbered_frame(int width, int height, int index) {
    cv::Mat frame(height, width, CV_8UC3, cv::Scalar(40, 40, 40));
    const int x = (index * 7) % std::max(1, width - 8);
    cv::rectangle(frame, cv::Rect(x, 0, 8, height), cv::Scalar(255, 255, 255), cv::FILLED);
    return frame;
}

// The column where numbered_frame put its bar (the brightest 8-column stripe of row height / 2).
inline int bar_position(const cv::Mat& frame) {
    cv::Mat gray;
    cv::cvtColor(frame, gray, cv::COLOR_BGR2GRAY);
    int best = 0;
    double best_sum = -1.0;
    for (int x = 0; x + 8 <= gray.cols; ++x) {
        const double sum = cv::sum(gray(cv::Rect(x, gray.rows / 2, 8, 1)))[0];
        if (sum > best_sum) {
            best_sum = sum;
            best = x;
        }
    }
    return best;
}

// An MJPG AVI of `frames` numbered frames at `fps`.
inline void write_video(const std::filesystem::path& path, int frames, double fps, int width = 64, int height = 48) {
    cv::VideoWriter writer(path.string(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), fps, cv::Size(width, height),
                           true);
    ASSERT_TRUE(writer.isOpened());
    for (int i = 0; i < frames; ++i) writer.write(numbered_frame(width, height, i));
    writer.release();
}

// A silent float WAV of `seconds` at `rate` with `channels` channels.
inline void write_silent_wav(const std::filesystem::path& path, double seconds, int rate = 48000, int channels = 1) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = kvr::sound_file_open::open(path.c_str(), SFM_WRITE, info).file;
    ASSERT_NE(f, nullptr);
    const auto frames = static_cast<sf_count_t>(seconds * rate);
    std::vector<float> zeros(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels), 0.0f);
    sf_writef_float(f, zeros.data(), frames);
    sf_close(f);
}

}  // namespace kvr::test
