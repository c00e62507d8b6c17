#pragma once
// The spectrogram picture of a track plot, made off the GUI thread: each lane's matrix, the colour levels they
// share and the painted images, which the plot then adopts in one step.
// Plain values; make_spectrogram_picture runs on any thread and reads the lanes' samples only.
#include <QImage>
#include <QList>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "dsp/sample_gain.h"

namespace kvr::views {

// What to analyse: one or two lanes of `length` samples each (`data[i * stride]`, read through the lane's
// gain), at `sample_rate` Hz.
// The samples stay alive and unwritten while the picture is made: `keep_alive` holds their owner.
struct SpectrogramRequest {
    struct Lane {
        const float* data = nullptr;
        std::int64_t stride = 1;
        dsp::SampleGain gain = {};
    };
    std::vector<Lane> lanes;
    std::int64_t length = 0;
    std::int64_t sample_rate = 0;
    QList<QRgb> colour_table;  // 256 entries
    std::vector<std::shared_ptr<const void>> keep_alive;
};

// The painted lanes with their shared levels and placement (time x log10 frequency). No images: nothing to
// draw (a lane without an analysis frame).
struct SpectrogramPicture {
    std::vector<QImage> images;
    double low = 0.0;
    double high = 0.0;
    QRectF rect;
    double log10_f_min = 0.0;
    double log10_f_max = 0.0;

    bool drawable() const { return !images.empty(); }
};

// The picture of `request`; none when a stop is requested on `stop` before it is done.
std::optional<SpectrogramPicture> make_spectrogram_picture(const SpectrogramRequest& request,
                                                           std::stop_token stop = {});

}  // namespace kvr::views
