// The whole road against analytic patterns: the shipped kit module through the default drive on the shipped
// measurements (angles counter-clockwise from the front). A swapped axis or sign, a wrong scale or a wrong
// reference fails here. Every third angle (15-degree steps) keeps the runs quick.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "clip_file.h"
#include "shipped_polar.h"
#include "plugins/plugin_wasm.h"
#include "polar/measurement_file.h"
#include "polar/polar_compute.h"
#include "polar/polar_index.h"
#include "polar/spectral_analysis.h"
#include "polar/stimuli.h"
#include "support/temp_dir.h"

namespace kvr::polar_pattern {
namespace {

constexpr double PI = std::numbers::pi;

// polar_db of output o at polar frequency f, per closed angle.
std::vector<double> curve(const PolarResult& r, std::size_t o, int f) {
    const auto it = std::find(r.polar_freqs.begin(), r.polar_freqs.end(), f);
    EXPECT_NE(it, r.polar_freqs.end()) << f;
    const std::size_t k = static_cast<std::size_t>(it - r.polar_freqs.begin()), O = r.polar_db.shape[1],
                      P = r.polar_db.shape[2];
    std::vector<double> out;
    for (std::size_t a = 0; a < r.angles.size(); ++a) out.push_back(r.polar_db.data[(a * O + o) * P + k]);
    return out;
}

double loudest_angle(const PolarResult& r, const std::vector<double>& c) {
    return r.angles[static_cast<std::size_t>(std::max_element(c.begin(), c.end() - 1) - c.begin())];
}

// Each closed angle's level against pattern(angle in radians), in dB relative to its maximum.
void expect_pattern(const PolarResult& r, const std::vector<double>& c, const std::function<double(double)>& pattern,
                    double tolerance, double null_floor = -25.0) {
    double peak = 0.0;
    for (double a : r.angles) peak = std::max(peak, std::fabs(pattern(a * PI / 180.0)));
    for (std::size_t i = 0; i < r.angles.size(); ++i) {
        const double g = std::fabs(pattern(r.angles[i] * PI / 180.0)) / peak;
        const double want = g > 0 ? 20.0 * std::log10(g) : -400.0;
        if (want > -20.0) {
            EXPECT_NEAR(c[i], want, tolerance) << "angle " << r.angles[i];
        } else if (want < -40.0) {
            EXPECT_LE(c[i], null_floor) << "angle " << r.angles[i];
        }
    }
}

const std::string PELLAVINE = "XYZ + Omni Vantrel (Pellavine)";
const std::string CORVANE = "Boom Headset Vantrel (Corvane)";

TEST(PolarPatterns, PellavineLinearModes) {
    const Measurement m = shipped(1, 9);  // 45-degree steps
    const PolarResult omni = compute(request_for(PELLAVINE, "Omni", {}, 16000), m);
    for (int f : {200, 1000, 4000})
        expect_pattern(
            omni, curve(omni, 0, f), [](double) { return 1.0; }, 0.5);
    for (double az : {0.0, 90.0}) {
        SCOPED_TRACE(az);
        const PolarResult r = compute(request_for(PELLAVINE, "Linear Fixed", {{"Azimuth", az}}, 16000), m);
        for (int f : {1000, 4000}) {
            const auto c = curve(r, 0, f);
            expect_pattern(
                r, c, [&](double a) { return 0.5 * (1.0 + std::cos(a - az * PI / 180.0)); }, 0.5);
            EXPECT_EQ(loudest_angle(r, c), az);
        }
    }
    const PolarResult stereo = compute(request_for(PELLAVINE, "Stereo", {}, 16000), m);
    EXPECT_EQ(stereo.output_names, (std::vector<std::string>{"Left", "Right"}));
    EXPECT_EQ(loudest_angle(stereo, curve(stereo, 0, 1000)), 45.0);
    EXPECT_EQ(loudest_angle(stereo, curve(stereo, 1, 1000)), -45.0);
}

TEST(PolarPatterns, CorvaneBoomAndOstrelBeam) {
    const Measurement boom = shipped(2, 6);  // 30-degree steps
    const PolarResult card = compute(request_for(CORVANE, "Long Boom · Linear Cardioid", {}, 16000), boom);
    expect_pattern(
        card, curve(card, 0, 1000), [](double a) { return 0.5 * (1.0 + std::cos(a)); }, 0.5);
    const PolarResult dipole = compute(request_for(CORVANE, "Long Boom · Dipole", {}, 16000), boom);
    expect_pattern(
        dipole, curve(dipole, 0, 1000), [](double a) { return std::cos(a); }, 0.5);

    // Ostrel "Manual Beam" at Azimuth +30 (DoA frame, right positive): the delay-and-sum array factor of the four
    // corner cardioids at 1 and 4 kHz, loudest where that factor is (the front-facing cardioids pull the 1 kHz
    // maximum toward the front: -15 on this grid; at 4 kHz the steered direction -30, counter-clockwise).
    const PolarResult beam =
        compute(request_for("Camera Vantrel (Halvek)", "Manual Beam", {{"Azimuth", 30.0}}), shipped(6));
    const std::array<std::array<double, 2>, 4> corners{
        {{-0.024, -0.024}, {-0.024, 0.024}, {0.024, 0.024}, {0.024, -0.024}}};
    const double look[3] = {std::sin(PI / 6), 0.0, std::cos(PI / 6)};
    for (int f : {1000, 4000}) {
        const auto c = curve(beam, 0, f);
        EXPECT_EQ(loudest_angle(beam, c), f == 1000 ? -15.0 : -30.0);
        auto das = [&](double a) {
            const double src[3] = {-std::sin(a), 0.0, std::cos(a)};
            const double wl = std::max(0.05, 0.5 * (1 + look[2]));
            std::complex<double> acc = 0;
            for (const auto& p : corners) {
                const double lead = (src[0] - look[0]) * p[0] / 343.0;  // arrival lead left after steering (y = 0)
                acc += wl * 0.5 * (1 + src[2]) * std::polar(1.0, 2 * PI * f * lead);
            }
            return std::abs(acc);
        };
        expect_pattern(beam, c, das, 1.0, -15.0);
    }
}

TEST(PolarPatterns, SpeechAgreesWithTheSweep) {
    test::TempDir dir;
    const Measurement m = shipped(1, 6);
    ComputeOptions options;
    options.speech_path = short_clip(dir);
    const PolarResult r =
        compute(request_for(PELLAVINE, "Linear Fixed", {{"Azimuth", 90.0}}, 48000, "speech"), m, options);
    EXPECT_EQ(r.polar_freqs, (std::vector<int>{200, 500, 1000, 2000, 4000, 12000}));
    const auto c = curve(r, 0, 1000);
    EXPECT_EQ(loudest_angle(r, c), 90.0);
    expect_pattern(
        r, c, [](double a) { return 0.5 * (1.0 + std::cos(a - PI / 2)); }, 1.0, -20.0);
    // The front response under speech: the Linear Fixed beam at 90 over W at the front is 0.5 (-6 dB).
    const std::size_t mid = r.front_freqs.size() / 2;
    EXPECT_NEAR(r.front_db.data[mid], 20.0 * std::log10(0.5), 1.0);
    ASSERT_TRUE(r.sensitivity_db.has_value());
    EXPECT_NEAR(r.sensitivity_db->data[mid], -38.0 + 20.0 * std::log10(0.5), 1.0);
}

TEST(PolarPatterns, OmniSensitivityAndSnr) {
    const Measurement m = shipped(1, 18);  // 0, 90, 180, 270
    const PolarResult a = compute(request_for(PELLAVINE, "Omni", {}), m);
    for (std::size_t k = 0; k < a.front_freqs.size(); ++k) {
        if (a.front_freqs[k] < 200.0 || a.front_freqs[k] > 10000.0) continue;
        ASSERT_NEAR(a.front_db.data[k], -38.0, 0.5) << a.front_freqs[k];
    }
    // White capsule noise of -130 dBFS^2/Hz over a -38 dBFS/Pa sensitivity: -92 dB re 1 Pa^2/Hz, A-weighted
    // from 100 Hz to 20 kHz.
    double p = 0.0;
    for (double f = 100.0; f < 20000.0; f += 1.0) {
        const double w0 = a_weighting(f), w1 = a_weighting(f + 1.0);
        p += std::pow(10.0, -9.2) * (w0 * w0 + w1 * w1) / 2.0;
    }
    ASSERT_TRUE(a.snr_a_db.has_value());
    EXPECT_NEAR(a.snr_a_db->at(0), 94.0 - 10.0 * std::log10(p / (2e-5 * 2e-5)), 0.5);
    const PolarResult b = compute(request_for(PELLAVINE, "Omni", {}), m);
    EXPECT_EQ(a.spectra_db, b.spectra_db);
    EXPECT_EQ(a.noise_db, b.noise_db);
    EXPECT_EQ(a.snr_a_db, b.snr_a_db);
}

}  // namespace
}  // namespace kvr::polar_pattern
