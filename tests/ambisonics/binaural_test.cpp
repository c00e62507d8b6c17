#include <gtest/gtest.h>

#include <cmath>

#include "ambisonics/ambisonics_internal.h"
#include "ambisonics/binaural.h"
#include "dsp/fft.h"

namespace kvr::ambisonics {
namespace {

std::complex<double> ear(double az, double ear_az, double f, int rate = SAMPLE_RATE) {
    const std::vector<double> freqs{f};
    return _ear_response(az, ear_az, freqs, rate)[0];
}

// Group delay in seconds from the phase slope between two close frequencies.
double delay(double az, double ear_az, double f, int rate = SAMPLE_RATE) {
    const double df = 0.01;
    const double dphi = std::arg(ear(az, ear_az, f + df, rate) / ear(az, ear_az, f, rate));
    return -dphi / (2.0 * M_PI * df);
}

TEST(Binaural, EarResponseEdgeCases) {
    const double left = M_PI / 2.0;
    for (double az : {0.0, 0.7, M_PI / 2, 2.0, M_PI, -2.5})
        for (double ear_az : {left, -left}) EXPECT_EQ(ear(az, ear_az, 0.0), std::complex<double>(1.0, 0.0)) << az;
    // On the ear's axis: base delay (read well above the shadow filter's corner), gain towards +6 dB.
    EXPECT_NEAR(delay(left, left, 1e7), 48.0 / 48000.0, 1e-8);
    EXPECT_NEAR(delay(left, left, 1e7, 32000), 48.0 / 32000.0, 1e-8);
    EXPECT_NEAR(std::abs(ear(left, left, 1e7)), 2.0, 1e-3);
    // 150 degrees from the left ear in the front half (az -60 deg): towards -20 dB.
    EXPECT_NEAR(std::abs(ear(-M_PI / 3.0, left, 1e7)), 0.1, 1e-3);
    // The longest delay: straight opposite the ear.
    EXPECT_NEAR(delay(-left, left, 1e7), 48.0 / 48000.0 + (HEAD_RADIUS_M / SPEED_OF_SOUND) * (1 + M_PI / 2), 1e-8);
    // Rear shelf: only behind. Front-half sources at the same angle from the ear differ only by the shelf.
    for (double az_deg : {-90.0, -30.0, 0.0, 45.0, 90.0}) {
        const double az = az_deg * M_PI / 180.0;
        const double mirrored = M_PI - az;  // same angle from the left ear, in the rear half
        const double ratio = std::abs(ear(mirrored, left, 20000.0)) / std::abs(ear(az, left, 20000.0));
        const double rear = std::max(0.0, -std::cos(mirrored));
        const double f2 = 20000.0 * 20000.0;
        EXPECT_NEAR(ratio, 1.0 - (1.0 - std::pow(10.0, -0.25)) * rear * f2 / (f2 + 9e6), 1e-9) << az_deg;
    }
    EXPECT_NEAR(std::abs(ear(M_PI, left, 1e6)) / std::abs(ear(0.0, left, 1e6)), std::pow(10.0, -0.25), 1e-3);
}

struct EarSignals {
    std::vector<std::complex<double>> left, right;
};

EarSignals plane_wave_response(const FilterBank& bank, double az) {
    EarSignals out;
    const std::array<double, 3> b{1.0, std::cos(az), std::sin(az)};
    for (std::size_t k = 0; k < FilterBank::BINS; ++k) {
        std::array<std::complex<double>, 2> e{};
        for (std::size_t ear_i = 0; ear_i < 2; ++ear_i)
            for (std::size_t c = 0; c < 3; ++c) e[ear_i] += bank.at(ear_i, c, k) * b[c];
        out.left.push_back(e[0]);
        out.right.push_back(e[1]);
    }
    return out;
}

// Energy centroid of an impulse response, in samples.
double centroid(const std::vector<std::complex<double>>& spectrum) {
    dsp::RealFft<double> fft(NFFT);
    std::vector<double> h(NFFT);
    fft.inverse(spectrum, h);
    double moment = 0.0, energy = 0.0;
    for (std::size_t t = 0; t < h.size(); ++t) {
        moment += double(t) * h[t] * h[t];
        energy += h[t] * h[t];
    }
    return moment / energy;
}

TEST(Binaural, BankSymmetryAndPlaneWaves) {
    const FilterBank bank = binaural_filters();
    ASSERT_EQ(bank.values.size(), 6u * FilterBank::BINS);
    for (std::size_t k = 0; k < FilterBank::BINS; ++k) {
        ASSERT_NEAR(std::abs(bank.at(1, 0, k) - bank.at(0, 0, k)), 0.0, 1e-9) << k;
        ASSERT_NEAR(std::abs(bank.at(1, 1, k) - bank.at(0, 1, k)), 0.0, 1e-9) << k;
        ASSERT_NEAR(std::abs(bank.at(1, 2, k) + bank.at(0, 2, k)), 0.0, 1e-9) << k;
    }
    // From the left: earlier and (above a few hundred hertz) louder at the left ear.
    const EarSignals from_left = plane_wave_response(bank, M_PI / 2);
    EXPECT_LT(centroid(from_left.left) + 5.0, centroid(from_left.right));
    for (std::size_t k = 43; k < 700; k += 37)
        EXPECT_GT(std::abs(from_left.left[k]), std::abs(from_left.right[k])) << k;
    // Front and back: both ears equal; behind has less level at high frequencies.
    const EarSignals front = plane_wave_response(bank, 0.0);
    const EarSignals back = plane_wave_response(bank, M_PI);
    double front_hf = 0.0, back_hf = 0.0;
    for (std::size_t k = 0; k < FilterBank::BINS; ++k) {
        ASSERT_NEAR(std::abs(front.left[k] - front.right[k]), 0.0, 1e-9);
        ASSERT_NEAR(std::abs(back.left[k] - back.right[k]), 0.0, 1e-9);
        if (k >= 300 && k < 600) {
            front_hf += std::norm(front.left[k]);
            back_hf += std::norm(back.left[k]);
        }
    }
    EXPECT_LT(back_hf, 0.8 * front_hf);
    // Responses fit in HRIR_TAPS samples.
    dsp::RealFft<double> fft(NFFT);
    std::vector<double> h(NFFT);
    fft.inverse({bank.values.data(), FilterBank::BINS}, h);
    for (std::size_t t = HRIR_TAPS - 1; t < NFFT; ++t) ASSERT_NEAR(h[t] / NFFT, 0.0, 1e-12) << t;
}

}  // namespace
}  // namespace kvr::ambisonics
