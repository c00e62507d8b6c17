#include "calibrator/stages/stft.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>

#include "calibrator/stages/stft_internal.h"
#include "dsp/fft.h"

namespace kvr::calibrator {
namespace {

void check_framing(int nfft, int hop) {
    if (nfft < 1) throw InvalidValueError("STFT size must be at least 1, got " + std::to_string(nfft));
    if (hop < 1 || hop > nfft) {
        throw InvalidValueError("STFT hop must lie between 1 and " + std::to_string(nfft) + ", got " +
                                std::to_string(hop));
    }
}

}  // namespace

std::vector<double> analysis_window(int nfft) {
    std::vector<double> w(static_cast<std::size_t>(std::max(nfft, 0)));
    for (int k = 0; k < nfft; ++k) {
        const double m = 2.0 * k - nfft;
        w[static_cast<std::size_t>(k)] = std::sqrt(0.5 + 0.5 * std::cos((std::numbers::pi * m) / nfft));
    }
    return w;
}

template <class T>
Spectrum<double> stft(const NdArray<T>& x, int nfft, int hop) {
    if (x.ndim() != 1 && x.ndim() != 2) {
        throw InvalidValueError("stft needs samples shaped (n,) or (n, channels), got " + std::to_string(x.ndim()) +
                                " dimensions");
    }
    check_framing(nfft, hop);
    const Index n = x.dim(0);
    const Index channels = x.ndim() == 2 ? x.dim(1) : 1;
    const Index lead = nfft - hop;  // zeros in front of the signal
    const Index padded_length = n + 2 * static_cast<Index>(nfft) - hop;
    const Index frames = 1 + (padded_length - nfft) / hop;
    const Index bins = nfft / 2 + 1;
    const std::vector<double> w = analysis_window(nfft);

    Spectrum<double> X(channels == 1 ? Shape{bins, frames} : Shape{bins, frames, channels});
    dsp::RealFft<double> fft(nfft);
    std::vector<double> frame(static_cast<std::size_t>(nfft));
    std::vector<std::complex<double>> spectrum(static_cast<std::size_t>(bins));
    for (Index m = 0; m < channels; ++m) {
        for (Index t = 0; t < frames; ++t) {
            for (Index k = 0; k < nfft; ++k) {
                const Index source = t * hop + k - lead;
                const double sample = source >= 0 && source < n ? static_cast<double>(x[source * channels + m]) : 0.0;
                frame[k] = sample * w[k];
            }
            fft.forward(frame, spectrum);
            for (Index f = 0; f < bins; ++f) X[(f * frames + t) * channels + m] = spectrum[f];
        }
    }
    return X;
}

template <class T>
NdArray<double> istft(const Spectrum<T>& X, int nfft, int hop, Index n_out) {
    if (X.ndim() != 2) throw InvalidValueError("istft needs one channel's spectrum shaped (bins, frames)");
    check_framing(nfft, hop);
    if (n_out < 0) throw InvalidValueError("istft output length must not be negative");
    const Index rows = X.dim(0);
    const Index frames = X.dim(1);
    const Index bins = nfft / 2 + 1;
    const std::vector<double> w = analysis_window(nfft);

    const Index length = std::max<Index>((frames - 1) * hop + nfft, 0);
    std::vector<double> out(static_cast<std::size_t>(length), 0.0);
    std::vector<double> norm(static_cast<std::size_t>(length), 0.0);
    dsp::RealFft<T> fft(nfft);
    std::vector<std::complex<T>> spectrum(static_cast<std::size_t>(bins));
    std::vector<T> samples(static_cast<std::size_t>(nfft));
    const T scale = static_cast<T>(nfft);
    for (Index t = 0; t < frames; ++t) {
        for (Index f = 0; f < bins; ++f) spectrum[f] = f < rows ? X[f * frames + t] : std::complex<T>{};
        // The imaginary parts of the 0 Hz and Nyquist bins do not contribute to a real signal.
        spectrum[0].imag(0);
        if (nfft % 2 == 0) spectrum[bins - 1].imag(0);
        fft.inverse(spectrum, samples);
        for (Index k = 0; k < nfft; ++k) {
            const double sample = static_cast<double>(samples[k] / scale);
            out[t * hop + k] += sample * w[k];
            norm[t * hop + k] += w[k] * w[k];
        }
    }
    NdArray<double> y(Shape{n_out});
    const Index start = nfft - hop;
    for (Index i = 0; i < n_out && start + i < length; ++i) {
        y[i] = out[start + i] / std::max(norm[start + i], 1e-8);
    }
    return y;
}

double tc_to_alpha_(double tc_s, long long hop, long long sr) {
    if (!(tc_s > 0.0)) return 0.0;
    const double span = tc_s * static_cast<double>(sr);
    return std::exp(-static_cast<double>(hop) / span);
}

template Spectrum<double> stft(const NdArray<float>&, int, int);
template Spectrum<double> stft(const NdArray<double>&, int, int);
template NdArray<double> istft(const Spectrum<float>&, int, int, Index);
template NdArray<double> istft(const Spectrum<double>&, int, int, Index);

}  // namespace kvr::calibrator
