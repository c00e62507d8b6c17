#include "calibrator_scenes.h"

#include "calibrator/core.h"

namespace kvr::calibrator::test {

NdArray<double> samples(const std::vector<std::vector<float>>& channels) {
    const Index M = static_cast<Index>(channels.size());
    const Index n = channels.empty() ? 0 : static_cast<Index>(channels[0].size());
    NdArray<double> x(Shape{n, M});
    for (Index m = 0; m < M; ++m) {
        for (Index i = 0; i < n; ++i) x(i, m) = channels[static_cast<std::size_t>(m)][static_cast<std::size_t>(i)];
    }
    return x;
}

Spectrum<double> spectrum(const std::vector<std::vector<float>>& channels, int nfft, int hop) {
    Spectrum<double> X = stft(samples(channels), nfft, hop);
    if (X.ndim() == 2) X = X.reshaped(Shape{X.dim(0), X.dim(1), 1});
    return X;
}

BinGrid<double> channel_power(const Spectrum<double>& X, Index m) {
    BinGrid<double> P(Shape{X.dim(0), X.dim(1)});
    for (Index f = 0; f < X.dim(0); ++f) {
        for (Index t = 0; t < X.dim(1); ++t) P(f, t) = std::norm(X(f, t, m));
    }
    return P;
}

NdArray<std::complex<double>> weighted_covariance(const Spectrum<double>& X, const BinGrid<double>& p,
                                                  bool complement) {
    const Index F = X.dim(0), T = X.dim(1), M = X.dim(2);
    NdArray<std::complex<double>> phi(Shape{F, M, M});
    for (Index f = 0; f < F; ++f) {
        double total = 0.0;
        for (Index t = 0; t < T; ++t) {
            const double w = complement ? 1.0 - p(f, t) : p(f, t);
            total += w;
            for (Index i = 0; i < M; ++i) {
                for (Index k = 0; k < M; ++k) phi(f, i, k) += w * X(f, t, i) * std::conj(X(f, t, k));
            }
        }
        for (Index e = 0; e < M * M; ++e) phi[f * M * M + e] /= total + 1e-12;
    }
    return phi;
}

double beam_power(const Spectrum<double>& X, const NdArray<std::complex<double>>& w, Index lo_bin, Index hi_bin) {
    const Index T = X.dim(1), M = X.dim(2);
    double total = 0.0;
    for (Index f = lo_bin; f < hi_bin; ++f) {
        for (Index t = 0; t < T; ++t) {
            std::complex<double> y;
            for (Index m = 0; m < M; ++m) y += std::conj(w(f, m)) * X(f, t, m);
            total += std::norm(y);
        }
    }
    return total;
}

double channel_band_power(const Spectrum<double>& X, Index m, Index lo_bin, Index hi_bin) {
    double total = 0.0;
    for (Index f = lo_bin; f < hi_bin; ++f) {
        for (Index t = 0; t < X.dim(1); ++t) total += std::norm(X(f, t, m));
    }
    return total;
}

}  // namespace kvr::calibrator::test
