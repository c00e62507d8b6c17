// The FFT wrapper: known spectra and the inverse, refused sizes and buffers, and plans made on two threads at
// once giving the same bits as a plan taken from the cache later.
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

}  // namespace
}  // namespace kvr::dsp
