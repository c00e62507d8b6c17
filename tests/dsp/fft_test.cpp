// The FFT wrapper: known spectra and the inverse, refused sizes and buffers, and plans made on two threads at
// once giving the same bits as a plan taken from the cache later, and the fast plans agreeing with the
// bit-exact ones to rounding without changing them.
#include <gtest/gtest.h>

#include <barrier>
#include <cmath>
#include <complex>
#include <numbers>
#include <thread>
#include <vector>

#include "common/errors.h"
#include "dsp/fft.h"

namespace kvr::dsp {
namespace {

TEST(RealFft, ForwardAndInverseOfKnownSignals) {
    RealFft<double> fft(8);
    EXPECT_EQ(fft.bins(), 5);
    std::vector<double> x(8);
    for (int k = 0; k < 8; ++k) x[k] = std::cos(2.0 * std::numbers::pi * 2.0 * k / 8.0);
    std::vector<std::complex<double>> X(5);
    fft.forward(x, X);
    for (int f = 0; f < 5; ++f) {
        EXPECT_NEAR(X[f].real(), f == 2 ? 4.0 : 0.0, 1e-14) << f;
        EXPECT_NEAR(X[f].imag(), 0.0, 1e-14) << f;
    }
    std::vector<double> back(8);
    fft.inverse(X, back);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(back[k] / 8.0, x[k], 1e-15);
    EXPECT_THROW(fft.forward(std::vector<double>(7), X), InvalidValueError);
    EXPECT_THROW(RealFft<float>(0), InvalidValueError);
}

TEST(RealFft, PlansMadeOnTwoThreadsAtOnceGiveIdenticalSpectra) {
    // Sizes no other test uses, so both threads reach the planner for them at the same moment.
    for (const int size : {1000, 1536, 4410}) {
        std::vector<double> frame(static_cast<std::size_t>(size));
        for (int k = 0; k < size; ++k) frame[k] = std::sin(0.37 * k) + 0.25 * std::cos(1.3 * k * k);
        std::vector<float> frame32(frame.begin(), frame.end());
        std::vector<std::complex<double>> spectra[2];
        std::vector<std::complex<float>> spectra32[2];
        std::barrier start(2);
        auto run = [&](int which) {
            start.arrive_and_wait();
            RealFft<double> fft(size);
            RealFft<float> fft32(size);
            spectra[which].resize(static_cast<std::size_t>(fft.bins()));
            spectra32[which].resize(static_cast<std::size_t>(fft32.bins()));
            fft.forward(frame, spectra[which]);
            fft32.forward(frame32, spectra32[which]);
        };
        {
            std::jthread first(run, 0);
            std::jthread second(run, 1);
        }
        EXPECT_EQ(spectra[0], spectra[1]) << size;
        EXPECT_EQ(spectra32[0], spectra32[1]) << size;
        // And the same bits as a transform made afterwards, from the cached plan.
        RealFft<double> later(size);
        std::vector<std::complex<double>> again(static_cast<std::size_t>(later.bins()));
        later.forward(frame, again);
        EXPECT_EQ(again, spectra[0]) << size;
    }
}

// Fast and bit-exact plans of the same sizes: the same spectra and inverse to rounding, in both precisions; the
// bit-exact transform keeps its bits whether fast plans of its size exist or not.
TEST(RealFft, FastPlansAgreeToRoundingAndLeaveTheBitExactOnesAlone) {
    for (const int size : {256, 1000, 4096, 131072}) {
        SCOPED_TRACE(size);
        std::vector<double> frame(static_cast<std::size_t>(size));
        for (int k = 0; k < size; ++k) frame[k] = std::sin(0.11 * k) + 0.5 * std::cos(0.7 * k * k / size);
        const std::vector<float> frame32(frame.begin(), frame.end());
        const auto spectrum = [&](FftPlan kind) {
            RealFft<double> fft(size, kind);
            std::vector<std::complex<double>> X(static_cast<std::size_t>(fft.bins()));
            fft.forward(frame, X);
            return X;
        };
        const std::vector<std::complex<double>> exact = spectrum(FftPlan::bit_exact);
        const std::vector<std::complex<double>> fast = spectrum(FftPlan::fast);
        EXPECT_EQ(spectrum(FftPlan::bit_exact), exact);
        double err = 0.0, norm = 0.0;
        for (std::size_t f = 0; f < exact.size(); ++f) {
            err = std::max(err, std::abs(fast[f] - exact[f]));
            norm = std::max(norm, std::abs(exact[f]));
        }
        EXPECT_LT(err, 1e-12 * norm);
        RealFft<double> fft(size, FftPlan::fast);
        std::vector<double> back(frame.size());
        fft.inverse(fast, back);
        for (std::size_t k = 0; k < back.size(); k += 97) EXPECT_NEAR(back[k] / size, frame[k], 1e-12);
        RealFft<float> fft32(size, FftPlan::fast), exact32(size);
        std::vector<std::complex<float>> X32(static_cast<std::size_t>(fft32.bins())), E32(X32.size());
        fft32.forward(frame32, X32);
        exact32.forward(frame32, E32);
        for (std::size_t f = 0; f < X32.size(); f += 31)
            EXPECT_LT(std::abs(X32[f] - E32[f]), 1e-4f * static_cast<float>(norm));
    }
}

}  // namespace
}  // namespace kvr::dsp
