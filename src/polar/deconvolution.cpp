#include "polar/deconvolution.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "common/errors.h"
#include "common/parallel_for.h"
#include "polar/polar_numeric_internal.h"

namespace kvr::polar_pattern {

using numeric::pow2_above;

StimulusSpectrum stimulus_spectrum(std::span<const double> x, std::size_t T) {
    if (x.empty() || T == 0) throw InvalidValueError("fft_convolve needs a signal and responses");
    const std::size_t whole = pow2_above(x.size() + T - 2);  // one transform of everything
    // Blocks with transforms of four times the responses' length (at least 4096 points): short transforms that
    // stay in cache, three quarters of each a block of new signal.
    const std::size_t L = std::min(whole, std::max<std::size_t>(4096, pow2_above(4 * T - 1)));
    StimulusSpectrum X{x.size(), T, L, L == whole ? x.size() : L - T + 1, {}};
    for (std::size_t at = 0; at < x.size(); at += X.block) {
        X.spectra.push_back(numeric::rfft(x.subspan(at, std::min(X.block, x.size() - at)), L));
    }
    return X;
}

NdArray<double> fft_convolve(const StimulusSpectrum& X, const NdArray<double>& h) {
    const std::size_t C = numeric::rows(h), T = h.shape.empty() ? 0 : numeric::cols(h);
    if (T != X.response_length) throw InvalidValueError("fft_convolve: responses of another length than prepared");
    const std::size_t n = X.signal_length + T - 1, L = X.length;
    NdArray<double> out{{C, n}, std::vector<double>(C * n)};
    // The channels on the thread pool, each into its own row: the same numbers as one after another.
    parallel::parallel_for(C, [&](std::size_t c) {
        const auto H = numeric::rfft(std::span<const double>(h.data.data() + c * T, T), L);
        std::vector<std::complex<double>> product(H.size());
        double* row = out.data.data() + c * n;
        for (std::size_t b = 0; b < X.spectra.size(); ++b) {
            const std::vector<std::complex<double>>& Xb = X.spectra[b];
            for (std::size_t j = 0; j < product.size(); ++j) product[j] = Xb[j] * H[j];
            const auto y = numeric::irfft(product, L);
            const std::size_t at = b * X.block;
            const std::size_t count = std::min(L, n - at);
            for (std::size_t i = 0; i < count; ++i) row[at + i] += y[i];
        }
    });
    return out;
}

NdArray<double> fft_convolve(std::span<const double> x, const NdArray<double>& h) {
    return fft_convolve(stimulus_spectrum(x, h.shape.empty() ? 0 : numeric::cols(h)), h);
}

std::vector<double> highpass_power(std::span<const double> freqs, double fc, int order) {
    std::vector<double> out(freqs.size());
    for (std::size_t i = 0; i < freqs.size(); ++i) {
        const double f = freqs[i];
        const double r = f > 0 ? fc / std::max(f, 1e-30) : std::numeric_limits<double>::infinity();
        const double g = 1.0 / (1.0 + std::pow(r, 2 * order));
        out[i] = g * g;
    }
    return out;
}

std::vector<double> taper(std::size_t n, double fs, double seconds) {
    const double ramp = std::trunc(fs * seconds);
    const std::size_t t = ramp <= 0 ? 0 : std::min(static_cast<std::size_t>(ramp), n / 2);
    std::vector<double> out(n, 1.0);
    if (t == 0) return out;
    const auto h = numeric::hann_symmetric(2 * t + 1);
    std::copy_n(h.begin(), t, out.begin());
    std::copy(h.begin() + static_cast<std::ptrdiff_t>(t + 1), h.end(), out.end() - static_cast<std::ptrdiff_t>(t));
    return out;
}

std::pair<std::vector<double>, std::size_t> ir_window(double fs, double seconds) {
    const auto W = static_cast<std::size_t>(std::trunc((seconds * fs) * 2)) + 1;
    return {numeric::hann_symmetric(W), W / 2};
}

std::vector<double> _regularisation(std::span<const double> freqs, double f_lo, double f_hi) {
    const double xp[] = {0.0, 0.75 * f_lo, f_lo, f_hi, 1.02 * f_hi, 100000.0};
    const double fp[] = {1.0, 1.0, 1e-10, 1e-10, 1.0, 1.0};
    std::vector<double> out(freqs.size());
    for (std::size_t i = 0; i < freqs.size(); ++i) out[i] = numeric::interp(freqs[i], xp, fp);
    return out;
}

DeconvolutionReference prepare_deconvolution(std::size_t n_sig, std::span<const double> reference, double fs,
                                             double window_s) {
    const std::size_t n_ref = reference.size();
    if (n_sig == 0 || n_ref == 0) throw InvalidValueError("deconvolve needs outputs and a reference");
    DeconvolutionReference d;
    d.signal_length = n_sig;
    d.length = pow2_above(n_sig + n_ref - 2);
    std::tie(d.window, d.middle) = ir_window(fs, window_s);
    const std::size_t L = d.length;
    if (L < d.window.size())
        throw InvalidValueError("deconvolve needs more input than its window: " + std::to_string(n_sig) + " + " +
                                std::to_string(n_ref) + " samples for a window of " + std::to_string(d.window.size()));
    const auto f = numeric::rfft_freqs(L, fs);
    d.highpass = highpass_power(f);
    const auto eps = _regularisation(f);
    std::vector<double> x_pad(L, 0.0);
    const auto ref_taper = taper(n_ref, fs);
    for (std::size_t i = 0; i < n_ref; ++i) x_pad[L - n_ref + i] = reference[i] * ref_taper[i];
    auto X = numeric::rfft(x_pad, L);
    d.inverse.resize(X.size());
    for (std::size_t j = 0; j < X.size(); ++j) {
        X[j] *= d.highpass[j];
        const double mag = std::abs(X[j]);
        const double denom = mag * mag + eps[j];
        d.inverse[j] = std::complex<double>(X[j].real() / denom, -X[j].imag() / denom);
    }
    d.signal_taper = taper(n_sig, fs);
    return d;
}

NdArray<double> deconvolve(const DeconvolutionReference& d, const NdArray<double>& outputs) {
    const std::size_t n_out = numeric::rows(outputs), n_sig = outputs.shape.empty() ? 0 : numeric::cols(outputs);
    if (n_out == 0 || n_sig != d.signal_length)
        throw InvalidValueError("deconvolve: outputs of another length than prepared");
    const std::size_t L = d.length, W = d.window.size();
    std::vector<std::vector<double>> h(n_out);
    // The outputs on the thread pool, each into its own slot: the same numbers as one after another.
    parallel::parallel_for(n_out, [&](std::size_t r) {
        std::vector<double> row(n_sig);
        for (std::size_t i = 0; i < n_sig; ++i) row[i] = outputs.data[r * n_sig + i] * d.signal_taper[i];
        auto Y = numeric::rfft(row, L);
        for (std::size_t j = 0; j < Y.size(); ++j) Y[j] = (Y[j] * d.highpass[j]) * d.inverse[j];
        h[r] = numeric::irfft(Y, L);
    });
    std::size_t peak = 0;
    for (std::size_t i = 1; i < L; ++i)
        if (std::fabs(h[0][i]) > std::fabs(h[0][peak])) peak = i;
    const std::size_t start = std::min(peak > d.middle ? peak - d.middle : 0, L - W);
    NdArray<double> out{{n_out, W}, std::vector<double>(n_out * W)};
    for (std::size_t r = 0; r < n_out; ++r)
        for (std::size_t k = 0; k < W; ++k) out.data[r * W + k] = h[r][start + k] * d.window[k];
    return out;
}

NdArray<double> deconvolve(const NdArray<double>& outputs, std::span<const double> reference, double fs,
                           double window_s) {
    const std::size_t n_sig = outputs.shape.empty() ? 0 : numeric::cols(outputs);
    if (numeric::rows(outputs) == 0) throw InvalidValueError("deconvolve needs outputs and a reference");
    return deconvolve(prepare_deconvolution(n_sig, reference, fs, window_s), outputs);
}

double circular_angle_distance(double angle, double target) {
    double mod = std::fmod(angle - target + 180.0, 360.0);
    if (mod != 0.0) {
        if (mod < 0) mod += 360.0;
    } else {
        mod = 0.0;
    }
    return std::fabs(mod - 180.0);
}

std::vector<double> select_calibration_angles(std::span<const double> angles) {
    if (angles.empty()) throw InvalidValueError("select_calibration_angles needs at least one angle");
    std::vector<double> chosen;
    for (double target : {0.0, 90.0, 180.0, 270.0}) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < angles.size(); ++i)
            if (circular_angle_distance(angles[i], target) < circular_angle_distance(angles[best], target)) best = i;
        if (std::find(chosen.begin(), chosen.end(), angles[best]) == chosen.end()) chosen.push_back(angles[best]);
    }
    return chosen;
}

}  // namespace kvr::polar_pattern
