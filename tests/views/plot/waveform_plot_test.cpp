// The track plot's drawing: envelopes and point-for-point curves, lanes, view modes and the spectrogram.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <random>

#include "plot_access.h"
#include "views/plot/spectrogram_internal.h"

namespace kvr::views {
namespace {

class PlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        plot.resize(800, 200);
        plot.show();
        QApplication::processEvents();
        plot.replot();
    }
    WaveformPlot plot;
    WaveformPlotAccess a{plot};
};

TEST_F(PlotTest, ShortBufferIsDrawnPointForPoint) {
    auto buf = samples(8000);
    for (std::size_t i = 0; i < buf->size(); ++i) (*buf)[i] = std::sin(0.01f * i);
    plot.set_audio(PlotAudio::mono(buf), 8000, 10);  // only the valid samples, point for point
    SampleCurve* c = a.curve();
    EXPECT_EQ(c->connect_mode(), SampleCurve::Connect::all);
    EXPECT_EQ(c->point_count(), 10u);
    plot.set_audio(PlotAudio::mono(buf), 8000, 0);
    EXPECT_EQ(c->point_count(), 0u);
    plot.set_audio(PlotAudio::mono(buf), 8000);
    ASSERT_EQ(c->point_count(), 8000u);
    EXPECT_DOUBLE_EQ(c->x_at(7999), 7999.0 / 8000.0);
    EXPECT_EQ(c->y_at(1234), (*buf)[1234]);
}

// The lanes' numbers are written in the interface language and redrawn in the new one on a switch: a plot made
// while the language was French ("0,5") reads "0.5" once it is Korean, and the time axis follows too.
TEST(PlotNumbers, TheAxesFollowALanguageSwitch) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    WaveformPlot plot;
    plot.resize(800, 200);
    plot.show();
    QApplication::processEvents();
    auto buf = samples(8000);
    for (std::size_t i = 0; i < buf->size(); ++i) (*buf)[i] = std::sin(0.01f * static_cast<float>(i));
    plot.set_audio(PlotAudio::mono(buf), 8000);
    WaveformPlotAccess a{plot};
    const auto labels = [&] {
        plot.replot();
        QStringList all;
        for (QCPAxis* axis : a.main()->axes()) {
            const QVector<QString> shown = axis->tickVectorLabels();
            all += QStringList(shown.begin(), shown.end());
        }
        return all;
    };
    const auto with_mark = [](const QStringList& texts, QChar mark) {
        return std::any_of(texts.begin(), texts.end(), [mark](const QString& t) { return t.contains(mark); });
    };
    ASSERT_TRUE(with_mark(labels(), QLatin1Char(','))) << labels().join(QLatin1Char(' ')).toStdString();
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&plot, &change);
    EXPECT_FALSE(with_mark(labels(), QLatin1Char(','))) << labels().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(with_mark(labels(), QLatin1Char('.'))) << labels().join(QLatin1Char(' ')).toStdString();
    QLocale::setDefault(before);
}

TEST_F(PlotTest, LongBufferIsDrawnInMinMaxPairs) {
    auto buf = samples(8001);
    for (std::size_t i = 0; i < buf->size(); ++i) (*buf)[i] = (i % 2 ? 0.5f : -0.5f);
    (*buf)[8000] = 0.9f;  // the last sample is past the last bucket
    plot.set_audio(PlotAudio::mono(buf), 48000);
    SampleCurve* c = a.curve();
    EXPECT_EQ(c->connect_mode(), SampleCurve::Connect::pairs);
    ASSERT_EQ(c->point_count(), 8000u);  // 4000 buckets of 2 samples
    EXPECT_DOUBLE_EQ(c->x_at(0), 1.0 / 48000.0);
    EXPECT_DOUBLE_EQ(c->x_at(1), 1.0 / 48000.0);
    EXPECT_DOUBLE_EQ(c->x_at(7999), (3999 * 2 + 1.0) / 48000.0);
    for (std::size_t p = 0; p < c->point_count(); p += 2) {
        ASSERT_EQ(c->y_at(p), -0.5f);
        ASSERT_EQ(c->y_at(p + 1), 0.5f);
    }
}

TEST_F(PlotTest, ValidEndOfTenMinuteBufferGivesOnePixelStrokes) {
    auto buf = samples(48000 * 600);
    for (std::size_t i = 0; i < 1000; ++i) (*buf)[i] = 0.001f * static_cast<float>(i) - 0.5f;
    plot.set_audio(PlotAudio::mono(buf), 48000, 1000);
    SampleCurve* c = a.curve();
    ASSERT_EQ(c->point_count(), 2000u);
    const double px = 2.0 / a.main()->rect().height();
    for (std::size_t i = 0; i < 1000; ++i) {
        const float v = (*buf)[i];
        ASSERT_NEAR(c->y_at(2 * i), v - px / 2, 1e-6);
        ASSERT_NEAR(c->y_at(2 * i + 1), v + px / 2, 1e-6);
        ASSERT_DOUBLE_EQ(c->x_at(2 * i), (i + 0.5) / 48000.0);
    }
    // Valid end 0: nothing is valid yet, nothing is drawn; beyond the buffer counts as its length.
    plot.set_audio(PlotAudio::mono(buf), 48000, 0);
    EXPECT_EQ(c->point_count(), 0u);
    plot.set_audio(PlotAudio::mono(buf), 48000, 1LL << 40);
    ASSERT_TRUE(wait_for_summaries(plot));  // ten minutes at once: summarised on a worker, then drawn
    EXPECT_EQ(c->point_count(), 2 * 4000u);
}

TEST_F(PlotTest, SilentStretchIsAOnePixelBand) {
    auto buf = samples(100000, 0.0f);
    plot.set_audio(PlotAudio::mono(buf), 48000);
    SampleCurve* c = a.curve();
    const double px = 2.0 / a.main()->rect().height();
    EXPECT_NEAR(c->y_at(0), -px / 2, 1e-7);
    EXPECT_NEAR(c->y_at(1), px / 2, 1e-7);
}

// Strokes of the first `n_buckets` buckets of `bucket` rows of `column`, against the direct computation.
void expect_leading_strokes(WaveformPlot& plot, const std::vector<float>& block, std::size_t width, std::size_t column,
                            std::size_t bucket, std::size_t n_buckets) {
    WaveformPlotAccess a{plot};
    SampleCurve* c = a.curve();
    ASSERT_EQ(c->point_count(), 2 * n_buckets);
    const double px = 2.0 / a.main()->rect().height();
    for (std::size_t b = 0; b < n_buckets; ++b) {
        float lo = 10, hi = -10;
        for (std::size_t i = b * bucket; i < (b + 1) * bucket; ++i) {
            lo = std::min(lo, block[i * width + column]);
            hi = std::max(hi, block[i * width + column]);
        }
        const float mid = 0.5f * (lo + hi);
        ASSERT_EQ(c->y_at(2 * b), std::min(lo, mid - static_cast<float>(0.5 * px))) << b;
        ASSERT_EQ(c->y_at(2 * b + 1), std::max(hi, mid + static_cast<float>(0.5 * px))) << b;
        ASSERT_DOUBLE_EQ(c->x_at(2 * b), (b * bucket + 0.5 * bucket) / 48000.0);
    }
}

// Strokes of `column` of a frames x width recording drawn with `valid` leading frames, against the direct
// computation.
void expect_strokes(WaveformPlot& plot, const std::vector<float>& block, std::size_t width, std::size_t column,
                    std::size_t valid) {
    const std::size_t bucket = std::max<std::size_t>(1, valid / 4000);
    expect_leading_strokes(plot, block, width, column, bucket, valid / bucket);
}

TEST_F(PlotTest, StrokesFollowABufferFilledInPlace) {
    // A recording's buffer, filled row by row, drawn as strided columns (raw channels: no copy) by two plots
    // that share the recording's summaries.
    const std::size_t frames = 200000;
    const std::size_t width = 4;
    auto block = std::make_shared<std::vector<float>>(frames * width, 0.0f);
    const dsp::AudioView view{block->data(), frames, width, false};
    WaveformPlot other;
    other.resize(800, 200);
    other.show();
    QApplication::processEvents();
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    auto show = [&](std::size_t valid) {
        plot.set_audio(PlotAudio::column(view, 2, block), 48000, static_cast<std::int64_t>(valid));
        other.set_audio(PlotAudio::column(view, 0, block), 48000, static_cast<std::int64_t>(valid));
        ASSERT_TRUE(wait_for_summaries(plot));  // a long step is summarised on the worker
        ASSERT_TRUE(wait_for_summaries(other));
        expect_strokes(plot, *block, width, 2, valid);
        expect_strokes(other, *block, width, 0, valid);
    };
    std::size_t valid = 0;
    for (std::size_t chunk : {9000u, 777u, 60000u, 100000u}) {
        for (std::size_t i = valid * width; i < (valid + chunk) * width; ++i) (*block)[i] = d(rng);
        valid += chunk;
        show(valid);
    }
    // The same buffer again: the buckets are reused, the strokes unchanged.
    show(valid);
    // Trimmed: the valid end shrinks and the rows past it are recorded again.
    valid = 50000;
    for (std::size_t i = 40000 * width; i < frames * width; ++i) (*block)[i] = 2.0f * d(rng);
    show(valid);
    valid = 150000;
    show(valid);
}

TEST_F(PlotTest, ALoadingBufferIsSummarisedOnlyAsFarAsItIsValidAndItsSummaryGrowsChunkByChunk) {
    // A 10-minute 4-channel buffer that a loader fills 10 s at a time, shown as raw columns.
    const std::size_t frames = 48000 * 600, width = 4, chunk = 480000;
    auto block = std::make_shared<std::vector<float>>(frames * width, 0.0f);
    const dsp::AudioView view{block->data(), frames, width, false};
    plot.set_audio(PlotAudio::column(view, 1, block), 48000, 0);
    ASSERT_NE(a.summaries(), nullptr);
    EXPECT_EQ(a.summaries()->covered(), 0u);  // nothing valid: nothing summarised
    EXPECT_EQ(a.curve()->point_count(), 0u);  // and nothing drawn
    const ColumnSummaries* summaries = a.summaries();
    const std::uint64_t generation = summaries->generation();
    for (std::size_t valid = chunk; valid <= 3 * chunk; valid += chunk) {
        for (std::size_t i = (valid - chunk) * width; i < valid * width; ++i) (*block)[i] = (i % 7) * 0.1f - 0.3f;
        plot.set_audio(PlotAudio::column(view, 1, block), 48000, static_cast<std::int64_t>(valid));
        // A chunk's summaries are made on the worker, not in the turn its load message lands.
        EXPECT_TRUE(plot.summaries_pending());
        ASSERT_TRUE(wait_for_summaries(plot));
        EXPECT_EQ(a.summaries(), summaries);
        EXPECT_EQ(a.summaries()->generation(), generation);  // extended, never rebuilt
        EXPECT_EQ(a.summaries()->covered(), valid);
        expect_strokes(plot, *block, width, 1, valid);
    }
    // Finished: the rest of the buffer is summarised once, by the same summaries (on a worker: many rows).
    plot.set_audio(PlotAudio::column(view, 1, block), 48000);
    EXPECT_TRUE(plot.summaries_pending());
    expect_strokes(plot, *block, width, 1, 3 * chunk);  // the strokes of the last chunk stay meanwhile
    ASSERT_TRUE(wait_for_summaries(plot));
    EXPECT_EQ(a.summaries(), summaries);
    EXPECT_EQ(a.summaries()->generation(), generation);
    EXPECT_EQ(a.summaries()->covered(), frames);
    expect_strokes(plot, *block, width, 1, frames);
}

TEST_F(PlotTest, ALongBufferIsDrawnAsFarAsItIsSummarisedWithoutWaitingForTheRest) {
    // A finished one-minute 6-channel recording shown by two plots of its columns, whose summaries cover its
    // first rows only: the rest is summarised on a worker, and the plots draw at once the buckets whose rows
    // are summarised; once all are, both show every bucket.
    const std::size_t frames = 48000 * 60, width = 6, summarised = 700000;
    auto block = std::make_shared<std::vector<float>>(frames * width);
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (float& x : *block) x = d(rng);
    const dsp::AudioView view{block->data(), frames, width, false};
    auto prepared = std::make_shared<ColumnSummaries>(block->data(), frames, width);
    prepared->extend(summarised);
    WaveformPlot other;
    other.resize(800, 200);
    other.show();
    QApplication::processEvents();
    PlotAudio audio = PlotAudio::column(view, 5, block);
    audio.summaries = prepared;
    plot.set_audio(audio, 48000);
    other.set_audio(PlotAudio::column(view, 2, block), 48000);
    EXPECT_TRUE(plot.summaries_pending());
    EXPECT_TRUE(other.summaries_pending());
    const std::size_t bucket = frames / 4000;
    expect_leading_strokes(plot, *block, width, 5, bucket, summarised / bucket);
    expect_leading_strokes(other, *block, width, 2, bucket, summarised / bucket);
    ASSERT_TRUE(wait_for_summaries(plot));
    // The two share the summaries; each draws them at a display frame of its own.
    ASSERT_TRUE(wait_for_summaries(other));
    EXPECT_EQ(a.summaries(), prepared.get());
    expect_strokes(plot, *block, width, 5, frames);
    expect_strokes(other, *block, width, 2, frames);
}

TEST_F(PlotTest, SummariesMadeBeforehandAreAdoptedForTheirOwnBufferOnly) {
    auto buf = samples(100000);
    for (std::size_t i = 0; i < buf->size(); ++i) (*buf)[i] = std::sin(0.001f * static_cast<float>(i));
    auto prepared = std::make_shared<ColumnSummaries>(buf->data(), buf->size(), 1);
    prepared->extend(buf->size());
    PlotAudio audio = PlotAudio::mono(buf);
    audio.summaries = prepared;
    plot.set_audio(audio, 48000);
    EXPECT_EQ(a.summaries(), prepared.get());
    expect_strokes(plot, *buf, 1, 0, buf->size());
    // Summaries of another buffer are not taken.
    auto other = samples(100000);
    audio = PlotAudio::mono(other);
    audio.summaries = prepared;
    plot.set_audio(audio, 48000);
    EXPECT_NE(a.summaries(), prepared.get());
}

TEST_F(PlotTest, ChannelLayouts) {
    const std::size_t frames = 20000;
    auto six = std::make_shared<std::vector<float>>(frames * 6);
    for (std::size_t i = 0; i < frames; ++i) {
        for (std::size_t c = 0; c < 6; ++c) (*six)[i * 6 + c] = 0.1f * static_cast<float>(c);
    }
    plot.set_audio(PlotAudio::of({six->data(), frames, 6, false}, six), 48000);
    EXPECT_FALSE(a.stereo());
    EXPECT_FALSE(a.right()->visible());
    EXPECT_NEAR(a.curve()->y_at(1), 0.25f, 0.01f);  // the mean of the six columns, plus half a pixel
    EXPECT_EQ(a.curve_r()->point_count(), 0u);

    auto two = std::make_shared<std::vector<float>>(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) (*two)[2 * i] = 0.5f, (*two)[2 * i + 1] = -0.5f;
    for (std::size_t i = 0; i < frames; ++i) (*two)[2 * i + 1] = 0.6f * std::sin(0.002f * i) * std::sin(0.0001f * i);
    plot.set_audio(PlotAudio::of({two->data(), frames, 2, false}, two), 48000);
    plot.set_x_range(0.0, frames / 48000.0);
    EXPECT_TRUE(a.stereo());
    EXPECT_TRUE(a.right()->visible());
    EXPECT_TRUE(a.labels()[0]->visible());
    EXPECT_EQ(a.labels()[0]->text(), "Ch1");
    EXPECT_EQ(a.labels()[1]->text(), "Ch2");
    EXPECT_EQ(a.main()->margins().bottom(), WaveformPlot::STEREO_GAP_);
    EXPECT_FALSE(a.main()->axis(QCPAxis::atBottom)->tickLabels());
    EXPECT_NEAR(a.curve()->y_at(1), 0.5f, 0.02f);
    EXPECT_NEAR(a.curve_r()->y_at(1), 0.0f, 0.02f);
    save_grab(plot, QStringLiteral("waveform_stereo"));

    // A gap of 13 pixels between the lanes belongs to no lane.
    plot.replot();
    const QRect top = a.main()->rect();
    const QRect bottom = a.right()->rect();
    EXPECT_EQ(bottom.top() - top.bottom() - 1, WaveformPlot::STEREO_GAP_);
    EXPECT_EQ(a.lane_at(QPointF(400, top.bottom() + 6)), nullptr);
    EXPECT_EQ(a.lane_at(QPointF(400, top.center().y())), a.main());
    EXPECT_EQ(a.lane_at(QPointF(400, bottom.center().y())), a.right());

    auto mono = samples(frames, 0.2f);
    for (std::size_t i = 0; i < frames; ++i) (*mono)[i] = 0.8f * std::sin(0.01f * i) * std::exp(-0.0002f * i);
    plot.set_audio(PlotAudio::mono(mono), 48000);
    EXPECT_FALSE(a.stereo());
    EXPECT_FALSE(a.right()->visible());
    EXPECT_FALSE(a.labels()[0]->visible());
    EXPECT_EQ(a.main()->margins().bottom(), 20);
    EXPECT_TRUE(a.main()->axis(QCPAxis::atBottom)->tickLabels());
    EXPECT_EQ(a.curve_r()->point_count(), 0u);
    save_grab(plot, QStringLiteral("waveform_mono"));
}

TEST_F(PlotTest, SetStereoWithTheSameStateCopiesNoRange) {
    a.set_stereo(false);
    a.right()->axis(QCPAxis::atBottom)->setRange(3, 4);
    a.set_stereo(false);
    EXPECT_EQ(a.right()->axis(QCPAxis::atBottom)->range().lower, 3);
}

// The frequency axis is drawn where the image cannot hide it: tick marks in the dark margin at every labelled
// and unlabelled frequency, none in between, and the "Hz" label inside the widget.
TEST_F(PlotTest, SpectrogramFrequencyTicksAndHzLabelAreVisibleInTheMargin) {
    auto buf = samples(48000 * 2);
    std::mt19937 rng(9);
    std::normal_distribution<float> d(0, 0.3f);
    for (float& x : *buf) x = d(rng);  // a bright image over the whole band
    plot.set_audio(PlotAudio::mono(buf), 48000);
    plot.set_view_mode("spectrogram");
    ASSERT_TRUE(wait_for_spectrogram(plot));
    plot.replot();
    const QImage image = plot.grab().toImage();
    QCPAxis* left = a.main()->axis(QCPAxis::atLeft);
    const int edge = a.main()->left();
    const QColor background = plot_defaults().background;
    auto margin_pixel = [&](int dx, double hz) {
        return image.pixelColor(edge - dx, static_cast<int>(std::lround(left->coordToPixel(std::log10(hz)))));
    };
    for (const double hz : {100.0, 1000.0, 10000.0, 20000.0}) {
        EXPECT_NE(margin_pixel(2, hz), background) << hz << " Hz: no major tick";
        EXPECT_NE(margin_pixel(4, hz), background) << hz << " Hz: major tick too short";
    }
    for (const double hz : {200.0, 5000.0}) EXPECT_NE(margin_pixel(1, hz), background) << hz << " Hz: no minor tick";
    EXPECT_EQ(margin_pixel(2, std::sqrt(10000.0 * 20000.0)), background) << "a tick between 10k and 20k";
    // The rotated "Hz" sits left of the tick labels, inside the widget.
    const int centre =
        static_cast<int>(std::lround(left->coordToPixel((left->range().lower + left->range().upper) / 2)));
    int label_pixels = 0;
    for (int x = 0; x < 14; ++x)
        for (int y = centre - 12; y <= centre + 12; ++y) label_pixels += image.pixelColor(x, y) != background;
    EXPECT_GT(label_pixels, 10);
    save_grab(plot, QStringLiteral("spectrogram_axis"));

    plot.set_view_mode("waveform");  // inward ticks and the default paddings come back
    EXPECT_EQ(left->tickLengthIn(), 5);
    EXPECT_EQ(left->tickLengthOut(), 0);
    EXPECT_EQ(left->tickLabelPadding(), 5);
}

TEST_F(PlotTest, NonFiniteSamplesDrawWithoutFailing) {
    auto buf = samples(50000, 0.1f);
    (*buf)[10] = std::numeric_limits<float>::quiet_NaN();
    (*buf)[20000] = std::numeric_limits<float>::infinity();
    (*buf)[30000] = -std::numeric_limits<float>::infinity();
    plot.set_audio(PlotAudio::mono(buf), 48000);
    plot.replot();
    plot.set_view_mode("spectrogram");
    ASSERT_TRUE(wait_for_spectrogram(plot));
    plot.replot();
    EXPECT_TRUE(a.spec_img()->visible());
    EXPECT_FALSE(plot.grab().isNull());
}

TEST_F(PlotTest, SpectrogramViewKeepsTimeRangeAndComputesOnce) {
    auto buf = samples(48000 * 10);
    std::mt19937 rng(5);
    std::normal_distribution<float> d(0, 0.1f);
    for (float& x : *buf) x = d(rng);
    plot.set_audio(PlotAudio::mono(buf), 48000);
    plot.set_x_range(2.0, 6.0);
    plot.set_view_mode("spectrogram");
    ASSERT_TRUE(wait_for_spectrogram(plot));
    EXPECT_EQ(plot.x_range().lower, 2.0);
    EXPECT_EQ(plot.x_range().upper, 6.0);
    EXPECT_FALSE(a.curve()->visible());
    ASSERT_TRUE(a.spec_img()->visible());
    QCPAxis* left = a.main()->axis(QCPAxis::atLeft);
    EXPECT_NEAR(left->range().lower, 1.60206, 1e-5);
    EXPECT_NEAR(left->range().upper, 4.38021, 1e-5);
    EXPECT_EQ(left->label(), "Hz");
    auto ticker = left->ticker().dynamicCast<ExplicitTicker>();
    ASSERT_TRUE(ticker);
    EXPECT_EQ(ticker->levels().major.size(), 4u);
    EXPECT_EQ(a.spec_img()->placement(), QRectF(0.0, std::log10(40.0), 9.984, std::log10(24000.0 / 40.0)));
    // The y view cannot leave the band.
    a.main()->set_y_range({0.0, 5.0});
    EXPECT_NEAR(left->range().lower, 1.60206, 1e-5);
    EXPECT_NEAR(left->range().upper, 4.38021, 1e-5);
    save_grab(plot, QStringLiteral("spectrogram_mono"));

    plot.set_view_mode("waveform");
    EXPECT_EQ(plot.x_range().lower, 2.0);
    EXPECT_EQ(plot.x_range().upper, 6.0);
    EXPECT_EQ(left->range().lower, -1.0);
    EXPECT_EQ(left->range().upper, 1.0);
    EXPECT_EQ(left->label(), "");
    EXPECT_FALSE(left->ticker().dynamicCast<ExplicitTicker>());
    EXPECT_FALSE(a.spec_img()->visible());
    EXPECT_TRUE(a.curve()->visible());
    plot.set_view_mode("spectrogram");
    EXPECT_EQ(a.spectrogram_runs(), 1);
    plot.set_view_mode("Waveform");  // letter case matters: ignored
    EXPECT_TRUE(a.spec_img()->visible());
}

TEST_F(PlotTest, SpectrogramOfAProgressiveRender) {
    auto buf = samples(48000 * 2);
    plot.set_view_mode("spectrogram");
    EXPECT_FALSE(a.spec_img()->visible());  // no audio: nothing, axes untouched
    EXPECT_EQ(a.main()->axis(QCPAxis::atLeft)->range().lower, -1.0);
    plot.set_audio(PlotAudio::mono(buf), 48000, 1000);
    EXPECT_FALSE(a.spec_img()->visible());
    EXPECT_FALSE(a.has_cache());
    plot.set_audio(PlotAudio::mono(buf), 48000, 4000);
    ASSERT_TRUE(wait_for_spectrogram(plot));
    EXPECT_FALSE(a.spec_img()->visible());
    EXPECT_TRUE(a.has_cache());
    plot.set_audio(PlotAudio::mono(buf), 48000, 10000);
    ASSERT_TRUE(wait_for_spectrogram(plot));
    ASSERT_TRUE(a.spec_img()->visible());
    EXPECT_DOUBLE_EQ(a.spec_img()->placement().width(), (5 * 1024.0 + 4096.0) / 48000.0);  // six frames
    // All-zero audio: -120 dB everywhere, levels -200 .. -120, the top colour throughout.
    EXPECT_NEAR(a.spec_img()->level_high(), -120.0, 1e-4);
    EXPECT_NEAR(a.spec_img()->level_low(), -200.0, 1e-4);
    EXPECT_EQ(a.spec_img()->image().pixel(0, 0), a.spec_img()->image().pixel(1, 1));
    plot.set_audio(PlotAudio::mono(buf), 48000, -5);
    EXPECT_FALSE(a.spec_img()->visible());
}

TEST_F(PlotTest, StereoSpectrogramSharesOneColourScale) {
    const std::size_t frames = 48000;
    auto two = std::make_shared<std::vector<float>>(frames * 2, 0.0f);
    std::mt19937 rng(9);
    std::normal_distribution<float> d(0, 0.3f);
    for (std::size_t i = 0; i < frames; ++i) (*two)[2 * i + 1] = d(rng);  // only the right channel is loud
    plot.set_view_mode("spectrogram");
    plot.set_audio(PlotAudio::of({two->data(), frames, 2, false}, two), 48000);
    ASSERT_TRUE(wait_for_spectrogram(plot));
    ASSERT_TRUE(a.spec_img()->visible());
    ASSERT_TRUE(a.spec_img_r()->visible());
    EXPECT_EQ(a.spec_img()->level_high(), a.spec_img_r()->level_high());
    EXPECT_GT(a.spec_img()->level_high(), -60.0);  // set by the right channel
    EXPECT_EQ(a.right()->axis(QCPAxis::atLeft)->label(), "Hz");
    save_grab(plot, QStringLiteral("spectrogram_stereo"));
}

// The spectrogram is made on the plot's worker: the window goes on meanwhile, a buffer replaced while it runs
// never shows the old buffer's picture, rows added while it runs are analysed once it is done, and a plot
// closed mid-run goes without waiting for the whole analysis.
TEST_F(PlotTest, SpectrogramIsMadeOnAWorkerAndFollowsTheLatestBuffer) {
    auto noise = [](std::size_t n, float sigma) {
        auto buf = samples(n);
        std::mt19937 rng(3);
        std::normal_distribution<float> d(0, sigma);
        for (float& x : *buf) x = d(rng);
        return buf;
    };
    auto long_buf = noise(48000 * 120, 0.3f);
    auto short_buf = noise(48000, 0.001f);
    plot.set_view_mode("spectrogram");
    plot.set_audio(PlotAudio::mono(long_buf), 48000);
    EXPECT_TRUE(plot.spectrogram_pending());
    plot.set_audio(PlotAudio::mono(short_buf), 48000);  // replaced mid-run
    ASSERT_TRUE(wait_for_spectrogram(plot));
    ASSERT_TRUE(a.spec_img()->visible());
    EXPECT_LT(a.spec_img()->placement().width(), 1.01);
    EXPECT_LT(a.spec_img()->level_high(), 0.0);  // the quiet buffer's levels (the loud one's are near +28 dB)

    // A growing buffer: each valid end asked for while a picture is made leads to one more picture of the
    // latest rows.
    auto growing = noise(48000 * 60, 0.1f);
    plot.set_audio(PlotAudio::mono(growing), 48000, 48000 * 10);
    for (int s = 11; s <= 60; ++s) plot.set_audio(PlotAudio::mono(growing), 48000, std::int64_t{48000} * s);
    ASSERT_TRUE(wait_for_spectrogram(plot));
    EXPECT_NEAR(a.spec_img()->placement().right(), 60.0, 0.1);
    EXPECT_TRUE(a.has_cache());

    // Closed mid-run: the worker is stopped and joined.
    auto closing = std::make_unique<WaveformPlot>();
    closing->set_view_mode("spectrogram");
    closing->set_audio(PlotAudio::mono(long_buf), 48000);
    EXPECT_TRUE(closing->spectrogram_pending());
    closing.reset();
}

TEST_F(PlotTest, ClearAudioKeepsLanesAndMarkers) {
    auto two = std::make_shared<std::vector<float>>(20000 * 2, 0.1f);
    plot.set_audio(PlotAudio::of({two->data(), 20000, 2, false}, two), 48000, 5000);
    plot.set_lock_line(1.0);
    plot.clear_audio();
    EXPECT_EQ(a.curve()->point_count(), 0u);
    EXPECT_EQ(a.curve_r()->point_count(), 0u);
    EXPECT_TRUE(a.stereo());
    EXPECT_TRUE(a.lock_line()->visible());
}

TEST_F(PlotTest, StatusTipAndConstruction) {
    EXPECT_TRUE(plot.statusTip().startsWith("Left click: play from cursor  \u2022  Double click"));
    EXPECT_EQ(plot.minimumHeight(), 60);
    EXPECT_EQ(a.curve()->pen().color(), QColor("#4ea1ff"));
    EXPECT_EQ(a.playhead()->pen().color(), QColor("#ffaa00"));
    EXPECT_EQ(a.playhead()->pen().width(), 2);
    EXPECT_EQ(a.lock_line()->pen().style(), Qt::DashLine);
    EXPECT_FALSE(a.playhead()->visible());
    EXPECT_FALSE(a.lock_line()->visible());
    EXPECT_EQ(WaveformPlot::Y_EXTENT, 1.0);
}

}  // namespace
}  // namespace kvr::views
