#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "calibrator/fft.h"
#include "common/errors.h"
#include "polar/polar_numeric_internal.h"

namespace kvr::polar_pattern::numeric {

std::vector<double> hann_symmetric(std::size_t m) {
    if (m == 0) return {};
    if (m == 1) return {1.0};
    std::vector<double> w(m);
    const double span = static_cast<double>(m - 1);
    for (std::size_t k = 0; k < m; ++k) {
        const double mk = 2.0 * static_cast<double>(k) + 1.0 - static_cast<double>(m);
        w[k] = 0.5 + 0.5 * std::cos(std::numbers::pi * mk / span);
    }
    return w;
}

std::vector<double> rfft_freqs(std::size_t n, double fs) {
    const double val = 1.0 / (static_cast<double>(n) * (1.0 / fs));
    std::vector<double> f(n / 2 + 1);
    for (std::size_t j = 0; j < f.size(); ++j) f[j] = static_cast<double>(j) * val;
    return f;
}

double interp(double x, std::span<const double> xp, std::span<const double> fp) {
    const std::size_t n = xp.size();
    if (std::isnan(x)) return x;
    if (x <= xp[0]) return fp[0];
    if (x >= xp[n - 1]) return fp[n - 1];
    // xp[j] <= x < xp[j + 1]
    const std::size_t j = static_cast<std::size_t>(std::upper_bound(xp.begin(), xp.end(), x) - xp.begin()) - 1;
    const double slope = (fp[j + 1] - fp[j]) / (xp[j + 1] - xp[j]);
    double y = slope * (x - xp[j]) + fp[j];
    if (std::isnan(y)) {
        y = slope * (x - xp[j + 1]) + fp[j + 1];
        if (std::isnan(y) && fp[j] == fp[j + 1]) y = fp[j];
    }
    return y;
}

std::size_t pow2_above(std::size_t n) { return n == 0 ? 1 : std::size_t{1} << std::bit_width(n); }

std::vector<std::complex<double>> rfft(std::span<const double> x, std::size_t n) {
    calibrator::RealFft<double> fft(static_cast<int>(n));
    std::vector<double> in(n, 0.0);
    std::copy_n(x.begin(), std::min(x.size(), n), in.begin());
    std::vector<std::complex<double>> out(n / 2 + 1);
    fft.forward(in, out);
    return out;
}

std::vector<double> irfft(std::span<const std::complex<double>> spectrum, std::size_t n) {
    calibrator::RealFft<double> fft(static_cast<int>(n));
    std::vector<std::complex<double>> in(spectrum.begin(), spectrum.end());
    std::vector<double> out(n);
    fft.inverse(in, out);
    const double scale = 1.0 / static_cast<double>(n);
    for (double& v : out) v *= scale;
    return out;
}

std::size_t rows(const NdArray<double>& a) { return a.shape.size() == 1 ? 1 : a.shape.at(0); }
std::size_t cols(const NdArray<double>& a) { return a.shape.back(); }

}  // namespace kvr::polar_pattern::numeric
