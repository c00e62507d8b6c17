#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "ambisonics/view_renderer.h"
#include "plane_wave.h"

namespace kvr::ambisonics {
namespace {

using test::band_signal;
using test::plane_wave;

constexpr std::size_t BULK_DELAY = 480;  // the shipped tables' D/2

double rms(const std::vector<float>& out, std::size_t from, std::size_t column) {
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t k = from; k < out.size() / 2; ++k, ++count)
        sum += double(out[k * 2 + column]) * out[k * 2 + column];
    return std::sqrt(sum / double(count));
}

// Renders `capsules` in calls of the given sizes (the last size repeats) and joins the output.
std::vector<float> render_in_calls(ViewRenderer& r, const CapsuleArray<double>& capsules,
                                   const std::vector<std::size_t>& sizes, const HeadMatrix& head) {
    std::vector<float> out(capsules.rows() * 2);
    std::size_t pos = 0;
    for (std::size_t call = 0; pos < capsules.rows(); ++call) {
        const std::size_t n = std::min(sizes[std::min(call, sizes.size() - 1)], capsules.rows() - pos);
        r.process(std::span<const double>(capsules.values.data() + pos * capsules.columns, n * capsules.columns),
                  capsules.columns, head, std::span<float>(out.data() + pos * 2, n * 2));
        pos += n;
    }
    return out;
}

TEST(ViewRenderer, ConstructionAndModes) {
    try {
        ViewRenderer r(std::nullopt, SAMPLE_RATE, "xyz");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "unknown rendering mode 'xyz'");
    }
    ViewRenderer r;
    EXPECT_EQ(r.mode.load(), RenderMode::beam);
    EXPECT_TRUE(r.has_z_calibration());
    EXPECT_TRUE(r.use_z);
    EXPECT_EQ(r.sample_rate, SAMPLE_RATE);
    EXPECT_EQ(render_mode_name(RenderMode::binaural), "binaural");
    std::vector<float> out(10);
    EXPECT_THROW(r.process(std::span<const double>(std::vector<double>(25)), 5, yaw_matrix(0), out),
                 std::invalid_argument);
    // Empty block: nothing rendered, histories and orientation untouched.
    const CapsuleArray<double> empty{{}, 4};
    EXPECT_TRUE(r.process(empty, 1.0).empty());
    const FieldStats silence = r.stats();
    EXPECT_EQ(silence.azimuth, 0.0);
    EXPECT_EQ(silence.directivity, 0.0);
    EXPECT_EQ(silence.level_db, -120.0);
    const std::vector<float> zeros = r.process(CapsuleArray<double>{std::vector<double>(4 * 300, 0.0), 4}, 0.0);
    EXPECT_EQ(r.stats().azimuth, 0.0);
    EXPECT_EQ(r.stats().directivity, 0.0);
    EXPECT_NEAR(r.stats().level_db, -120.0, 1e-9);
    EXPECT_EQ(r.stats().elevation, 0.0);
}

TEST(ViewRenderer, FieldStatisticsOfPlaneWaves) {
    ViewRenderer r;
    const std::vector<double> s = band_signal(4096, 1);
    struct Case {
        const char* label;
        double az, el;
        bool use_z;
        std::size_t columns;
    };
    for (const Case& c :
         {Case{"+45 deg, 3x3", M_PI / 4, 0.0, false, 4}, Case{"+45 deg, 3 columns", M_PI / 4, 0.0, true, 3},
          Case{"-100 deg, 4x4", -100 * M_PI / 180, 0.0, true, 4},
          Case{"+45 deg up 30 deg, 4x4", M_PI / 4, M_PI / 6, true, 4}}) {
        r.reset();
        r.use_z = c.use_z;
        r.process(plane_wave(s, c.az, c.el, c.columns), 0.0);
        EXPECT_NEAR(r.stats().azimuth, c.az, 0.01) << c.label;
        EXPECT_GT(r.stats().directivity, 0.99) << c.label;
        if (c.el == 0.0 && (!c.use_z || c.columns == 3)) {
            EXPECT_EQ(r.stats().elevation, 0.0) << c.label;
        }
        EXPECT_NEAR(r.stats().elevation, c.el, 0.01) << c.label;
    }
    // Elevated source through the 3x3: the elevation stays exactly 0.
    r.reset();
    r.use_z = false;
    r.process(plane_wave(s, 0.3, M_PI / 6), 0.0);
    EXPECT_EQ(r.stats().elevation, 0.0);
}

TEST(ViewRenderer, BeamRejectsTheBackAndStereoIsCentredAhead) {
    ViewRenderer r;
    const std::vector<double> s = band_signal(6000, 2);
    const std::vector<float> front = r.process(plane_wave(s, 0.0), 0.0);
    r.reset();
    const std::vector<float> back = r.process(plane_wave(s, M_PI), 0.0);
    EXPECT_LT(rms(back, 3000, 0), 0.01 * rms(front, 3000, 0));
    for (std::size_t k = 0; k < front.size(); k += 2) ASSERT_EQ(front[k], front[k + 1]);
    // Turning the head round puts the back source in the beam.
    r.reset();
    const std::vector<float> turned = r.process(plane_wave(s, M_PI), M_PI);
    EXPECT_NEAR(rms(turned, 3000, 0), rms(front, 3000, 0), 1e-6);

    r.reset();
    r.mode = RenderMode::stereo;
    const std::vector<float> ahead = r.process(plane_wave(s, 0.0), 0.0);
    for (std::size_t k = 0; k < ahead.size(); k += 2) ASSERT_NEAR(ahead[k], ahead[k + 1], 1e-7);
    r.reset();
    const std::vector<float> left = r.process(plane_wave(s, M_PI / 2), 0.0);
    EXPECT_GT(rms(left, 3000, 0), 3.0 * rms(left, 3000, 1));
}

TEST(ViewRenderer, SplittingDoesNotChangeTheOutput) {
    CapsuleArray<double> capsules = plane_wave(band_signal(2500, 3), 0.8, 0.2);
    test::add_plane_wave(capsules, band_signal(2500, 4), -2.0, -0.1);
    const HeadMatrix head = turn_about_up(yaw_matrix(0.4), 0.2);
    for (RenderMode mode : {RenderMode::beam, RenderMode::stereo, RenderMode::binaural}) {
        ViewRenderer whole, parts, samples;
        for (ViewRenderer* r : {&whole, &parts, &samples}) r->mode = mode;
        const std::vector<float> a = render_in_calls(whole, capsules, {2500}, head);
        const std::vector<float> b = render_in_calls(parts, capsules, {1024, 1024, 452}, head);
        const std::vector<float> c = render_in_calls(samples, capsules, {1}, head);
        double peak = 0.0;
        for (float v : a) peak = std::max(peak, double(std::abs(v)));
        EXPECT_GT(peak, 0.01);
        for (std::size_t k = 0; k < a.size(); ++k) {
            ASSERT_EQ(a[k], b[k]) << render_mode_name(mode) << " " << k;
            ASSERT_NEAR(a[k], c[k], 1e-6) << render_mode_name(mode) << " " << k;
        }
    }
}

TEST(ViewRenderer, ThreeColumnsRenderAsAZeroZ) {
    const std::vector<double> s = band_signal(3000, 5);
    for (bool use_z : {false, true}) {
        ViewRenderer three, four;
        three.mode = four.mode = RenderMode::binaural;
        three.use_z = four.use_z = use_z;
        const std::vector<float> a = three.process(plane_wave(s, 1.0, 0.0, 3), 0.3);
        const std::vector<float> b = four.process(plane_wave(s, 1.0, 0.0, 4), 0.3);
        CapsuleArray<double> zero_z = plane_wave(s, 1.0, 0.0, 4);
        for (std::size_t k = 0; k < zero_z.rows(); ++k) zero_z.values[k * 4 + 3] = 0.0;
        ViewRenderer zeroed;
        zeroed.mode = RenderMode::binaural;
        zeroed.use_z = use_z;
        EXPECT_EQ(a, zeroed.process(zero_z, 0.3));
        if (!use_z) {
            EXPECT_EQ(a, b);  // the 3x3 ignores Z
        }
    }
}

TEST(ViewRenderer, TurnWithinOneCallAndFirstCallAfterReset) {
    const std::size_t n = 4000;
    const std::vector<double> s = band_signal(n, 6);
    ViewRenderer r;
    r.use_z = false;
    r.process(plane_wave(std::vector<double>(n, 0.0), 0.0), 0.0);  // stores yaw 0
    const std::vector<float> out = r.process(plane_wave(s, 0.7), M_PI);
    // Halfway through the call the front and left rows are zero: the beam is half the (delayed) omni.
    const std::size_t half = n / 2 - 1;
    EXPECT_NEAR(out[half * 2], 0.5 * s[half - BULK_DELAY], 1e-6);

    // After a reset the first call does not turn from the previous orientation.
    r.reset();
    const std::vector<float> after_reset = r.process(plane_wave(s, 0.7), 1.3);
    ViewRenderer fresh;
    fresh.use_z = false;
    EXPECT_EQ(after_reset, fresh.process(plane_wave(s, 0.7), 1.3));
}

TEST(ViewRenderer, SwitchToBinauralUsesAFullHistory) {
    const std::vector<double> s = band_signal(4096, 7);
    const CapsuleArray<double> capsules = plane_wave(s, 2.2);
    const CapsuleArray<double> first{{capsules.values.begin(), capsules.values.begin() + 4 * 3072}, 4};
    const CapsuleArray<double> second{{capsules.values.begin() + 4 * 3072, capsules.values.end()}, 4};
    ViewRenderer switched, binaural(std::nullopt, SAMPLE_RATE, RENDER_BINAURAL);
    switched.process(first, 0.5);
    binaural.process(first, 0.5);
    switched.mode = RenderMode::binaural;
    EXPECT_EQ(switched.process(second, 0.5), binaural.process(second, 0.5));
}

TEST(ViewRenderer, WithoutThe3DTableUseZChangesNothing) {
    testing::internal::CaptureStdout();
    ViewRenderer r(std::nullopt, SAMPLE_RATE, RENDER_STEREO, std::nullopt, std::filesystem::path("/nonexistent/3d.nc"));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed,
              "[ambisonics] 3D calibration unavailable, horizontal only: CalibrationNotFoundError: Pellavine B-format "
              "calibration missing (assets/ambisonics/ambisonic_filter_matrix.nc)\n");
    EXPECT_FALSE(r.has_z_calibration());
    EXPECT_FALSE(r.use_z);
    const CapsuleArray<double> capsules = plane_wave(band_signal(3000, 8), 0.4, 0.5);
    const std::vector<float> a = r.process(capsules, 0.2);
    r.reset();
    r.use_z = true;
    EXPECT_EQ(a, r.process(capsules, 0.2));
    EXPECT_EQ(r.stats().elevation, 0.0);
}

}  // namespace
}  // namespace kvr::ambisonics
