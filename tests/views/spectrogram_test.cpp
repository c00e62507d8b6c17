// The spectrogram computation, its frequency ticks and its colour-level rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <QStringList>

#include "views/plot_items.h"
#include "views/spectrogram_internal.h"
#include "views/spectrogram_picture.h"

namespace kvr::views {
namespace {

struct ShapeCase {
    std::int64_t rate;
    double seconds;
    std::int64_t segment;
    int frames;  // 0: not checked
    int rows;
    double t_max;  // <0: not checked
};

TEST(Spectrogram, ShapesFollowRateAndLength) {
    const ShapeCase cases[] = {
        {48000, 10.0, 4096, 465, 2045, 9.984},
        {48000, 100.0, 4096, 4096, 2045, (4095.0 * 1171 + 4096) / 48000.0},
        {48000, 300.0, 4096, 4096, 2045, (4095.0 * 3515 + 4096) / 48000.0},
        {16000, 2.0, 1024, 0, 510, -1},
        {32000, 2.0, 2048, 0, 1022, -1},
        {8000, 1.0, 512, 0, 0, -1},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.rate);
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(spectrogram_segment_length_(c.rate), c.segment);
        const auto n = static_cast<std::size_t>(c.rate * c.seconds);
        const std::vector<float> audio(n, 0.0f);
        const SpectrogramResult r = _compute_spectrogram(audio, c.rate);
        ASSERT_TRUE(r.has_image());
        if (c.frames) {
            EXPECT_EQ(r.cols, c.frames);
        }
        if (c.rows) {
            EXPECT_EQ(r.rows, c.rows);
        }
        if (c.t_max >= 0) {
            EXPECT_NEAR(r.t_max, c.t_max, 1e-9);
        }
        EXPECT_NEAR(r.log10_f_min, 1.60206, 1e-5);
        EXPECT_DOUBLE_EQ(r.log10_f_max, std::log10(c.rate / 2.0));
    }
}

TEST(Spectrogram, SegmentLengthsOfTheRateTable) {
    const std::pair<std::int64_t, std::int64_t> table[] = {{8000, 512},     {11025, 1024}, {16000, 1024},
                                                           {22050, 2048},   {24000, 2048}, {44100, 4096},
                                                           {96000, 8192},   {192000, 16384}, {1, 256}};
    for (auto [rate, n] : table) EXPECT_EQ(spectrogram_segment_length_(rate), n) << rate;
}

TEST(Spectrogram, ZerosGiveMinus120Everywhere) {
    const std::vector<float> audio(48000, 0.0f);
    const SpectrogramResult r = _compute_spectrogram(audio, 48000);
    ASSERT_TRUE(r.has_image());
    for (float v : r.image) ASSERT_FLOAT_EQ(v, -120.0f);
}

TEST(Spectrogram, EmptyResults) {
    const std::vector<float> short_audio(4095, 0.1f);
    const std::vector<float> one_segment(4096, 0.1f);
    EXPECT_FALSE(_compute_spectrogram(short_audio, 48000).has_image());
    const SpectrogramResult one = _compute_spectrogram(one_segment, 48000);
    ASSERT_TRUE(one.has_image());
    EXPECT_EQ(one.cols, 1);
    EXPECT_DOUBLE_EQ(one.t_max, 4096.0 / 48000.0);
    // Below 80 Hz no bin reaches 40 Hz.
    const std::vector<float> slow(1000, 0.1f);
    const SpectrogramResult low = _compute_spectrogram(slow, 79);
    EXPECT_FALSE(low.has_image());
    EXPECT_EQ(low.t_max, 0.0);
    EXPECT_EQ(low.log10_f_min, 0.0);
    // An absurd rate from a file header: refused before any allocation.
    EXPECT_FALSE(_compute_spectrogram(one_segment, std::int64_t{1} << 40).has_image());
    EXPECT_FALSE(_compute_spectrogram(nullptr, 0, 48000).has_image());
}

TEST(Spectrogram, SinePeaksAtItsFrequencyRow) {
    const int rate = 16000;
    std::vector<float> audio(rate);
    for (int i = 0; i < rate; ++i) audio[i] = static_cast<float>(std::sin(2 * M_PI * 1000.0 * i / rate));
    const SpectrogramResult r = _compute_spectrogram(audio, rate);
    ASSERT_TRUE(r.has_image());
    int best = 0;
    for (int row = 1; row < r.rows; ++row) {
        if (r.at(row, 3) > r.at(best, 3)) best = row;
    }
    const double hz = std::pow(10.0, r.log10_f_min + best * (r.log10_f_max - r.log10_f_min) / (r.rows - 1));
    EXPECT_NEAR(hz, 1000.0, 20.0);
    // Row 0 is the first kept bin (k = 3 at 15.625 Hz spacing: 46.875 Hz), the last the Nyquist bin.
    EXPECT_GT(r.at(best, 3), r.at(0, 3) + 60.0f);
}

TEST(Spectrogram, NonFiniteSamplesAreAnalysedAsSilence) {
    std::vector<float> audio(8192, 0.0f);
    audio[100] = std::numeric_limits<float>::quiet_NaN();
    audio[5000] = std::numeric_limits<float>::infinity();
    const SpectrogramResult r = _compute_spectrogram(audio, 48000);
    ASSERT_TRUE(r.has_image());
    for (float v : r.image) ASSERT_FLOAT_EQ(v, -120.0f);
}

TEST(SpectrogramTicks, LabelsAndMinorTicks) {
    auto labels = [](const AxisTickLevels& t) {
        QStringList out;
        for (const AxisTick& tick : t.major) out << tick.label;
        return out;
    };
    auto minor_hz = [](const AxisTickLevels& t) {
        std::vector<long> out;
        for (const AxisTick& tick : t.minor) {
            EXPECT_TRUE(tick.label.isEmpty());
            out.push_back(std::lround(std::pow(10.0, tick.position)));
        }
        return out;
    };
    const double lo = std::log10(40.0);
    const AxisTickLevels t48 = _spectrogram_freq_ticks(lo, std::log10(24000.0));
    EXPECT_EQ(labels(t48), (QStringList{"100", "1k", "10k", "20k"}));
    EXPECT_DOUBLE_EQ(t48.major[1].position, 3.0);
    const std::vector<long> m48 = minor_hz(t48);
    EXPECT_EQ(m48.front(), 40);
    EXPECT_EQ(m48.back(), 9000);
    EXPECT_EQ(m48.size(), 6u + 8u + 8u);
    const AxisTickLevels t16 = _spectrogram_freq_ticks(lo, std::log10(8000.0));
    EXPECT_EQ(labels(t16), (QStringList{"100", "1k"}));
    EXPECT_EQ(minor_hz(t16).back(), 8000);  // the band top itself, within the tolerance
    const AxisTickLevels t96 = _spectrogram_freq_ticks(lo, std::log10(48000.0));
    EXPECT_EQ(labels(t96), (QStringList{"100", "1k", "10k", "20k", "40k"}));
    EXPECT_EQ(minor_hz(t96).back(), 30000);
}

SpectrogramResult constant_image(float value, int count = 4) {
    SpectrogramResult r;
    r.rows = 1;
    r.cols = count;
    r.image.assign(static_cast<std::size_t>(count), value);
    return r;
}

TEST(SpectrogramLevels, SharedRangeFromTheLoudestLane) {
    // Lanes whose 99.5th percentiles are -20 and -35 dB: both drawn over -100 .. -20 dB.
    const SpectrogramResult left = constant_image(-20.0f);
    const SpectrogramResult right = constant_image(-35.0f);
    const SpectrogramResult* lanes[] = {&left, &right};
    ASSERT_TRUE(spectrogram_drawable_(lanes));
    EXPECT_EQ(spectrogram_levels_(lanes), std::make_pair(-100.0, -20.0));
    const SpectrogramResult quiet = constant_image(-60.0f);
    const SpectrogramResult* mono[] = {&quiet};
    EXPECT_EQ(spectrogram_levels_(mono), std::make_pair(-140.0, -60.0));
    const SpectrogramResult single = constant_image(-7.5f, 1);
    const SpectrogramResult* one[] = {&single};
    EXPECT_EQ(spectrogram_levels_(one).second, -7.5);
}

TEST(SpectrogramLevels, OneLaneWithoutImageDrawsNeither) {
    const SpectrogramResult left = constant_image(-20.0f);
    const SpectrogramResult empty;
    const SpectrogramResult* lanes[] = {&left, &empty};
    EXPECT_FALSE(spectrogram_drawable_(lanes));
    const SpectrogramResult* absent[] = {&left, nullptr};
    EXPECT_FALSE(spectrogram_drawable_(absent));
}

TEST(SpectrogramLevels, PercentileInterpolatesBetweenRanks) {
    std::vector<float> v(201);
    for (int i = 0; i < 201; ++i) v[static_cast<std::size_t>(200 - i)] = static_cast<float>(i);  // unsorted
    EXPECT_DOUBLE_EQ(percentile_995_(v), 199.0);  // rank 0.995 * 200 = 199
    std::vector<float> w = {0.0f, 10.0f};
    EXPECT_NEAR(percentile_995_(w), 9.95, 1e-9);
    std::vector<float> with_nan = {std::nanf(""), 1.0f, 2.0f};
    EXPECT_NEAR(percentile_995_(with_nan), 1.99, 1e-6);
}

// Samples so loud that the power of every bin overflows (a damaged float file): the levels are infinite and
// every pixel takes the table's first colour instead of an index computed from a NaN.
TEST(SpectrogramPicture, OverflowingPowersPaintTheFirstColour) {
    std::vector<float> audio(48000);
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> noise(-1e25f, 1e25f);
    for (float& x : audio) x = noise(gen);
    SpectrogramRequest request;
    request.lanes.push_back({audio.data(), 1});
    request.length = static_cast<std::int64_t>(audio.size());
    request.sample_rate = 48000;
    for (int i = 0; i < 256; ++i) request.colour_table.push_back(qRgb(i, 255 - i, 7));
    const std::optional<SpectrogramPicture> picture = make_spectrogram_picture(request);
    ASSERT_TRUE(picture && picture->drawable());
    EXPECT_TRUE(std::isinf(picture->high));
    const QImage& image = picture->images.front();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), request.colour_table[0]) << x << " " << y;
    }
    EXPECT_EQ(LevelImage::colour_index(1.0f, std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::infinity()), 0);
}

}  // namespace
}  // namespace kvr::views
