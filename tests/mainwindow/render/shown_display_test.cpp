// A track's display read through its gain against the scaled copy that was held for it before: the plot's
// waveform and spectrogram pictures and the player's output blocks are the copy's, byte for byte, for a table of
// gains (0, +6 and -6 dB, and +999 dB whose products overflow float32 and are repaired) with normalization on and
// off, over a mono, a two-column and a three-column output.
#include <QApplication>
#include <QImage>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio_player.h"
#include "audio/fake_audio_backend.h"
#include "mainwindow/render/display_prep.h"
#include "mainwindow/render/display_scale.h"
#include "support/pump_events.h"
#include "views/plot/waveform_plot.h"
#include "views/plot_access.h"

namespace kvr::gui {
namespace {

// A render's output of `frames` x `columns`: a sweep with a zero, a negative zero and two samples near the top of
// float32 (their products overflow from +6 dB without normalization; with it their peak makes the factor tiny).
RenderBuffer output_of(std::size_t frames, std::size_t columns) {
    auto out = std::make_shared<dsp::AudioBlock>();
    out->channels = columns;
    out->one_d = columns == 1;
    out->data.resize(frames * columns);
    for (std::size_t i = 0; i < out->data.size(); ++i) {
        const std::size_t frame = i / columns;
        const auto t = static_cast<double>(frame);
        const auto column = static_cast<double>(i % columns);
        out->data[i] = static_cast<float>(0.3 * std::sin(0.002 * t * (1.0 + 1e-4 * t)) + 0.01 * column);
    }
    out->data[0] = 0.0f;
    out->data[columns * 7] = -0.0f;
    out->data[columns * 100] = 3.0e38f;
    out->data[columns * 5000 + columns - 1] = -2.5e38f;
    return out;
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
    return true;
}

// What a plot of 640 x 160 draws of `audio` in `mode` once its summaries or its spectrogram are made.
QImage drawn(const views::PlotAudio& audio, int rate, const QString& mode) {
    views::WaveformPlot plot;
    plot.resize(640, 160);
    plot.set_view_mode(mode);
    plot.set_audio(audio, rate);
    plot.set_x_range(0.0, static_cast<double>(audio.frames) / rate);
    EXPECT_TRUE(test::pump_until([&] { return !plot.summaries_pending(); }));
    if (mode == QStringLiteral("spectrogram")) {
        EXPECT_TRUE(views::wait_for_spectrogram(plot));
    }
    QApplication::processEvents();
    plot.replot();
    return plot.toPixmap().toImage();
}

// The stereo blocks a player on a fake output hands the device for the whole of `audio` at `rate` read through
// `gain`.
std::vector<float> played(const RenderBuffer& audio, int rate, dsp::SampleGain gain) {
    audio::FakeDevice device;
    device.info.index = 1;
    device.info.max_output_channels = 2;
    device.info.default_sample_rate = 48000;
    audio::FakeAudioBackend backend{{device}};
    audio::AudioPlayer player{backend};
    player.set_device(1);
    player.load_mono(audio, rate, gain);
    player.play();
    std::vector<float> out;
    audio::FakeStream& stream = *backend.last_stream();
    for (int blocks = 0; player.is_playing() && blocks < 200; ++blocks) {
        const std::vector<float> block = stream.pull_output(stream.frames_per_buffer());
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

TEST(ShownDisplay, ReadingTheRawOutputThroughTheGainDrawsAndPlaysTheScaledCopyByteForByte) {
    struct Shape {
        std::size_t frames;
        std::size_t columns;
        int rate;  // 16 kHz plays resampled, 96 kHz as it is
    };
    const Shape shapes[] = {{24000, 1, 16000}, {24000, 2, 96000}, {6000, 3, 16000}};
    const int gains[] = {0, 6, -6, 999};
    for (const Shape& shape : shapes) {
        const RenderBuffer raw = output_of(shape.frames, shape.columns);
        const std::vector<float> kept = raw->data;
        for (const int gain_db : gains) {
            for (const bool normalize : {true, false}) {
                SCOPED_TRACE(std::to_string(shape.columns) + " columns, " + std::to_string(gain_db) + " dB" +
                             (normalize ? ", normalized" : ""));
                // The copy as the display made it, and the display the preparation makes now.
                const double peak = peak_normalize_full(raw);
                const RenderBuffer copy = scale_buf(raw, pane_display_scale(gain_db, peak, normalize));
                DisplayPrepRequest request;
                request.buffer = raw;
                request.frames = static_cast<std::int64_t>(shape.frames);
                request.gains_db = {gain_db};
                request.auto_normalize = normalize;
                const auto prepared = prepare_display(request);
                ASSERT_TRUE(prepared);
                ASSERT_EQ(prepared->shown.size(), 1u);
                const PreparedDisplay::Shown& shown = prepared->shown[0];
                ASSERT_EQ(shown.buffer, raw);
                EXPECT_EQ(shown.gain.applied, copy != raw);

                views::PlotAudio read = views::PlotAudio::of(raw->view(), raw);
                read.gain = shown.gain;
                views::PlotAudio prepared_read = read;
                prepared_read.summaries = shown.summaries;
                const views::PlotAudio scaled = views::PlotAudio::of(copy->view(), copy);
                for (const QString& mode : {QStringLiteral("waveform"), QStringLiteral("spectrogram")}) {
                    SCOPED_TRACE(mode.toStdString());
                    const QImage want = drawn(scaled, shape.rate, mode);
                    EXPECT_TRUE(drawn(read, shape.rate, mode) == want);
                    EXPECT_TRUE(drawn(prepared_read, shape.rate, mode) == want);
                }
                const std::vector<float> blocks = played(copy, shape.rate, {});
                EXPECT_GT(blocks.size(), 2 * shape.frames);
                EXPECT_TRUE(same_bits(played(raw, shape.rate, shown.gain), blocks));
                // The samples handed out as the track shows them (an export or Transcription on a cache miss).
                EXPECT_TRUE(same_bits(scale_buf(shown.buffer, shown.gain)->data, copy->data));
            }
        }
        EXPECT_TRUE(same_bits(raw->data, kept));  // the raw output is never written
    }
}

}  // namespace
}  // namespace kvr::gui
