// The spectrogram computation, its frequency ticks and its colour-level rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <QStringList>

#include "views/plot/plot_items.h"
#include "views/plot/spectrogram_internal.h"
#include "views/plot/spectrogram_kernels.h"
#include "views/plot/spectrogram_picture.h"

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
    const std::pair<std::int64_t, std::int64_t> table[] = {{8000, 512},   {11025, 1024},   {16000, 1024},
                                                           {22050, 2048}, {24000, 2048},   {44100, 4096},
                                                           {96000, 8192}, {192000, 16384}, {1, 256}};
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

// The decibels in float against 10 log10 in double: the rule's special values exactly, then every 37th float
// from the floor up to the largest, within a few float steps of the double form (a colour step is 0.3 dB).
TEST(SpectrogramDecibels, FloatFormFollowsTheDoubleForm) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> exact[] = {
        {std::nanf(""), -120.0f},
        {0.0f, -120.0f},
        {1e-30f, -120.0f},
        {1e-13f, -120.0f},
        {std::numeric_limits<float>::denorm_min(), -120.0f},
        {1.0f, 0.0f},
        {inf, inf},
    };
    for (auto [power, db] : exact) EXPECT_EQ(spectrogram_power_db_(power), db) << power;
    double worst = 0.0;
    for (std::uint32_t bits = std::bit_cast<std::uint32_t>(1e-12f); bits < 0x7f800000u; bits += 37) {
        const float power = std::bit_cast<float>(bits);
        const double want = 10.0 * std::log10(std::max(static_cast<double>(power), 1e-12));
        const double error = std::fabs(spectrogram_power_db_(power) - want);
        worst = std::max(worst, error / std::max(1.0, std::fabs(want)));
        ASSERT_LT(error, 1e-4) << power;
    }
    EXPECT_LT(worst, 3e-7);  // relative, about two float steps
}

// A run of bins in one call gives each bin's own value bit for bit, whatever the run's length (the vector
// lanes, their padded tail and the wider lanes of AVX2 machines against the four-lane single value).
TEST(SpectrogramDecibels, RunsOfBinsMatchSingleValues) {
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> part(-3e3f, 3e3f);
    for (int count = 1; count <= 19; ++count) {
        std::vector<float> pairs(2 * static_cast<std::size_t>(count));
        for (float& x : pairs) x = part(gen);
        pairs[0] = std::numeric_limits<float>::quiet_NaN();
        std::vector<float> db(static_cast<std::size_t>(count) + 1, 12345.0f);  // a sentinel past the end
        spectrogram_bins_db_(pairs.data(), count, db.data());
        for (int k = 0; k < count; ++k) {
            const float re = pairs[2 * k];
            const float im = pairs[2 * k + 1];
            const float single = spectrogram_power_db_(re * re + im * im);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(db[k]), std::bit_cast<std::uint32_t>(single)) << count << " " << k;
        }
        EXPECT_EQ(db[count], 12345.0f) << count;
    }
}

// The spectrogram as the straightforward double form makes it (the same FFT plan and batches, then every bin
// in double, a decibel matrix of bins by frames and a row-by-row interpolation): equal up to the float
// rounding of the decibels, for full and partial batches, an interleaved channel, other rates and the single
// row of an 80 Hz rate.
std::vector<float> reference_spectrogram(const float* audio, std::int64_t length, std::int64_t rate,
                                         std::int64_t stride) {
    const std::int64_t n = spectrogram_segment_length_(rate);
    const std::int64_t hop = std::max<std::int64_t>(n / 4, (length - n + 1 + 4095) / 4096);
    const int frames = static_cast<int>((length - n) / hop + 1);
    std::int64_t first = 0;
    while (static_cast<double>(first) * rate / n < SPEC_F_MIN) ++first;
    const int rows = static_cast<int>(n / 2 + 1 - first);
    std::vector<float> window(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * i / (n - 1)));
    }
    std::vector<float> db(static_cast<std::size_t>(rows) * frames);
    const int batch = std::min(SPECTROGRAM_FFT_BATCH_, frames);
    SpectrogramFft fft(static_cast<int>(n), batch);
    for (int start = 0; start < frames; start += batch) {
        for (int f = 0; f < batch && start + f < frames; ++f) {
            for (std::int64_t i = 0; i < n; ++i) {
                const float x = audio[((start + f) * hop + i) * stride];
                fft.frame(f)[i] = (std::isfinite(x) ? x : 0.0f) * window[i];
            }
        }
        fft.execute();
        for (int f = 0; f < batch && start + f < frames; ++f) {
            for (int b = 0; b < rows; ++b) {
                const float re = fft.spectrum(f)[2 * (first + b)];
                const float im = fft.spectrum(f)[2 * (first + b) + 1];
                const double power = re * re + im * im;
                db[static_cast<std::size_t>(b) * frames + start + f] =
                    static_cast<float>(10.0 * std::log10(std::max(power, 1e-12)));
            }
        }
    }
    if (rows == 1) return db;
    std::vector<double> freqs(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) freqs[i] = double(first + i) * rate / n;
    const double log_min = std::log10(SPEC_F_MIN);
    const double log_max = std::log10(rate / 2.0);
    std::vector<float> image(db.size());
    for (int r = 0; r < rows; ++r) {
        const double g = std::pow(10.0, log_min + r * (log_max - log_min) / (rows - 1));
        const auto found = static_cast<int>(std::lower_bound(freqs.begin(), freqs.end(), g) - freqs.begin());
        const int idx = std::clamp(found, 1, rows - 1);
        const double span = std::max(freqs[idx] - freqs[idx - 1], 1e-9);
        const auto a = static_cast<float>(std::clamp((g - freqs[idx - 1]) / span, 0.0, 1.0));
        const float* lower = db.data() + static_cast<std::size_t>(idx - 1) * frames;
        const float* upper = lower + frames;
        for (int j = 0; j < frames; ++j) {
            image[static_cast<std::size_t>(r) * frames + j] = (1.0f - a) * lower[j] + a * upper[j];
        }
    }
    return image;
}

TEST(Spectrogram, MatchesTheDoubleFormUpToFloatRounding) {
    struct Case {
        std::int64_t rate;
        std::int64_t length;
        std::int64_t stride;
    };
    const Case cases[] = {{48000, 48000 * 10, 1}, {48000, 4096 * 40, 1},     {48000, 48000 * 3, 3},
                          {16000, 16000 * 2, 1},  {44100, 4096 * 5 + 17, 2}, {80, 4000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        SCOPED_TRACE(c.length);
        std::vector<float> audio(static_cast<std::size_t>(c.length * c.stride));
        std::mt19937 gen(static_cast<unsigned>(c.length));
        std::normal_distribution<float> noise(0.0f, 0.2f);
        for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = noise(gen) + 0.5f * std::sin(0.01f * i);
        audio[5] = std::numeric_limits<float>::infinity();
        const SpectrogramResult got = _compute_spectrogram(audio.data(), c.length, c.rate, c.stride);
        const std::vector<float> want = reference_spectrogram(audio.data(), c.length, c.rate, c.stride);
        ASSERT_TRUE(got.has_image());
        ASSERT_EQ(got.image.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            ASSERT_NEAR(got.image[i], want[i], 1e-4 * std::max(1.0f, std::fabs(want[i]))) << i;
        }
        if (c.rate == 80) {
            EXPECT_EQ(got.rows, 1);
        }
    }
}

// The percentile against a plain selection over a copy of every value, exactly: evenly spread values, silence,
// values that are mostly NaN or infinite, a sample louder than the whole, signed zeros, too few values to sample.
TEST(SpectrogramLevels, PercentileEqualsTheSelectionOverACopy) {
    auto plain = [](std::vector<float> v) {
        auto key = [](float x) { return std::isnan(x) ? -std::numeric_limits<float>::infinity() : x; };
        auto less = [&](float a, float b) { return key(a) < key(b); };
        const double q = 0.995 * static_cast<double>(v.size() - 1);
        const auto lo = static_cast<std::size_t>(std::floor(q));
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(lo), v.end(), less);
        const double v_lo = key(v[lo]);
        if (lo + 1 >= v.size()) return v_lo;
        const double v_hi = key(*std::min_element(v.begin() + static_cast<std::ptrdiff_t>(lo) + 1, v.end(), less));
        return v_lo + (q - static_cast<double>(lo)) * (v_hi - v_lo);
    };
    constexpr std::size_t big = 1 << 20;
    std::mt19937 gen(11);
    std::normal_distribution<float> level(-60.0f, 15.0f);
    auto filled = [&](std::size_t n, auto value) {
        std::vector<float> v(n);
        for (std::size_t i = 0; i < n; ++i) v[i] = value(i);
        return v;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<const char*, std::vector<float>> cases[] = {
        {"noise", filled(big, [&](std::size_t) { return level(gen); })},
        {"noise with ties", filled(big + 3, [&](std::size_t) { return std::round(level(gen)); })},
        {"silence", filled(big, [](std::size_t) { return -120.0f; })},
        {"mostly NaN", filled(big, [&](std::size_t i) { return i % 50 == 0 ? level(gen) : nan; })},
        {"all NaN", filled(big, [&](std::size_t) { return nan; })},
        {"mostly infinite", filled(big, [&](std::size_t i) { return i % 3 == 0 ? level(gen) : inf; })},
        // Every 256th value of 2^23 is sampled, and those alone are loud: fewer than 0.5 % of all.
        {"loud where sampled",
         filled(8 * big, [](std::size_t i) { return i % 256 == 0 ? 10.0f : static_cast<float>(i % 7); })},
        {"signed zeros", filled(big, [](std::size_t i) { return i % 2 == 0 ? -0.0f : 0.0f; })},
        {"ascending", filled(big, [](std::size_t i) { return static_cast<float>(i); })},
        {"few", filled(1000, [&](std::size_t) { return level(gen); })},
        {"one", filled(1, [](std::size_t) { return -7.5f; })},
    };
    for (const auto& [name, values] : cases) {
        const double want = plain(values);
        const double got = percentile_995_(values);
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got)) << name;
        } else {
            EXPECT_EQ(got, want) << name;
        }
    }
}

// The colour index of a value under fixed levels, at the edges of the table and of every level step, and the
// painted image, row 0 at the bottom.
TEST(SpectrogramPicture, ColourIndicesAndPaintedPixels) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, int> table[] = {{-100.0f, 0},  {-100.5f, 0},     {-99.7f, 0},   {-99.6875f, 1},
                                           {-60.0f, 128}, {-20.3125f, 255}, {-20.0f, 255}, {0.0f, 255},
                                           {-inf, 0},     {inf, 255},       {nan, 0},      {-99.99f, 0}};
    for (auto [value, index] : table) EXPECT_EQ(LevelImage::colour_index(value, -100.0, -20.0), index) << value;
    for (int step = 0; step < 256; ++step) {
        const double edge = -100.0 + step * 80.0 / 256.0;
        const auto value = static_cast<float>(edge);
        const double scaled = std::floor((value + 100.0) * (256.0 / 80.0));
        EXPECT_EQ(LevelImage::colour_index(value, -100.0, -20.0), static_cast<int>(std::clamp(scaled, 0.0, 255.0)))
            << step;
    }
    SpectrogramResult values;
    values.rows = 2;
    values.cols = 3;
    values.image = {-100.0f, -60.0f, nan, 0.0f, -inf, -80.0f};
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i) colours.push_back(qRgb(i, 0, 255 - i));
    const QImage image = LevelImage::paint(values, -100.0, -20.0, colours);
    ASSERT_EQ(image.size(), QSize(3, 2));
    const int want[2][3] = {{255, 0, 64}, {0, 128, 0}};  // top line: matrix row 1
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(image.pixel(x, y), colours[want[y][x]]) << x << " " << y;
    }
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
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(image.pixel(x, y), request.colour_table[0]) << x << " " << y;
        }
    }
    EXPECT_EQ(LevelImage::colour_index(1.0f, std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::infinity()),
              0);
}

}  // namespace
}  // namespace kvr::views
