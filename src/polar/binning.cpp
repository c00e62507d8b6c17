#include "polar/binning.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <numeric>

#include "common/errors.h"
#include "polar/pcg64_internal.h"
#include "polar/polar_numeric_internal.h"
#include "polar/spectral_analysis.h"

namespace kvr::polar_pattern {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr unsigned __int128 PCG_MULT =
    (static_cast<unsigned __int128>(0x2360ED051FC65DA4ull) << 64) | 0x4385DF649FCCF645ull;

// numpy's linspace: start + k * step, the last value exactly stop.
std::vector<double> linspace(double start, double stop, int num) {
    std::vector<double> out(static_cast<std::size_t>(num));
    const double step = num > 1 ? (stop - start) / (num - 1) : 0.0;
    for (int k = 0; k < num; ++k) out[k] = k * step + start;
    if (num > 1) out.back() = stop;
    return out;
}

}  // namespace

Pcg64::Pcg64(std::uint64_t seed) {
    std::uint64_t s = seed;
    const unsigned __int128 init_state = (static_cast<unsigned __int128>(splitmix64(s)) << 64) | splitmix64(s);
    const unsigned __int128 init_seq = (static_cast<unsigned __int128>(splitmix64(s)) << 64) | splitmix64(s);
    inc_ = (init_seq << 1) | 1;
    next();
    state_ += init_state;
    next();
}

std::uint64_t Pcg64::next() {
    state_ = state_ * PCG_MULT + inc_;
    const auto rot = static_cast<unsigned>(state_ >> 122);
    const auto xored = static_cast<std::uint64_t>(state_ >> 64) ^ static_cast<std::uint64_t>(state_);
    return (xored >> rot) | (xored << ((64u - rot) & 63u));
}

std::pair<std::vector<double>, NdArray<double>> log_bin(std::span<const double> freqs, const NdArray<double>& power,
                                                        std::array<double, 2> frange, int bins) {
    const double lo = frange[0], hi = frange[1];
    std::vector<double> edges = linspace(std::log10(lo), std::log10(hi), bins);
    for (double& e : edges) e = std::pow(10.0, e);
    edges.front() = lo;
    edges.back() = hi;
    const std::size_t nb = static_cast<std::size_t>(bins) - 1, F = freqs.size();
    const std::size_t rows = F == 0 ? 0 : power.data.size() / F;
    std::vector<std::size_t> counts(nb, 0);
    std::vector<double> sums(rows * nb, 0.0);
    for (std::size_t j = 0; j < F; ++j) {
        const double f = freqs[j];
        if (!(f > edges.front() && f <= edges.back())) continue;
        const auto k = static_cast<std::size_t>(std::upper_bound(edges.begin(), edges.end(), f) - edges.begin());
        if (k == 0 || k > nb) continue;  // not inside a bin (f == the top edge)
        ++counts[k - 1];
        for (std::size_t r = 0; r < rows; ++r) sums[r * nb + k - 1] += power.data[r * F + j];
    }
    const auto first = std::find_if(counts.begin(), counts.end(), [](std::size_t c) { return c > 0; });
    if (first == counts.end()) throw PolarError(PolarFault::NoSpectrum, "no spectrum inside the frequency range");
    const auto begin = static_cast<std::size_t>(first - counts.begin());
    const std::size_t end =
        nb - static_cast<std::size_t>(
                 std::find_if(counts.rbegin(), counts.rend(), [](std::size_t c) { return c > 0; }) - counts.rbegin());
    const std::size_t M = end - begin;
    std::vector<double> centres(M), filled_centres;
    std::vector<std::size_t> filled;
    for (std::size_t k = 0; k < M; ++k) {
        centres[k] = (edges[begin + k] + edges[begin + k + 1]) / 2.0;
        if (counts[begin + k] > 0) {
            filled.push_back(k);
            filled_centres.push_back(centres[k]);
        }
    }
    std::vector<std::size_t> out_shape(power.shape.begin(), power.shape.end() - 1);
    out_shape.push_back(M);
    NdArray<double> out{out_shape, std::vector<double>(rows * M, NaN)};
    std::vector<double> row_values(filled.size());
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t i = 0; i < filled.size(); ++i) {
            const std::size_t k = filled[i];
            row_values[i] = sums[r * nb + begin + k] / static_cast<double>(std::max<std::size_t>(counts[begin + k], 1));
            out.data[r * M + k] = row_values[i];
        }
        if (filled.size() == M) continue;
        for (std::size_t k = 0; k < M; ++k)
            if (counts[begin + k] == 0) out.data[r * M + k] = numeric::interp(centres[k], filled_centres, row_values);
    }
    return {centres, out};
}

std::vector<double> noise_from_psd(std::span<const double> psd, double spacing, std::size_t n, double fs,
                                   std::uint64_t seed) {
    if (psd.empty()) throw InvalidValueError("noise_from_psd needs at least one PSD point");
    std::vector<double> grid(psd.size());
    for (std::size_t k = 0; k < grid.size(); ++k) grid[k] = static_cast<double>(k) * spacing;
    const auto f = numeric::rfft_freqs(n, fs);
    Pcg64 rng(seed);
    std::vector<double> u(f.size());
    for (double& v : u) v = rng.uniform();
    std::vector<std::complex<double>> X(f.size());
    std::vector<double> S(f.size());
    for (std::size_t j = 0; j < f.size(); ++j) {
        S[j] = std::max(numeric::interp(f[j], grid, psd), 0.0);
        const std::complex<double> phase = std::exp(std::complex<double>(0.0, 2.0 * std::numbers::pi) * u[j]);
        X[j] = std::sqrt(S[j] * fs * static_cast<double>(n) / 2.0) * phase;
    }
    X[0] = std::sqrt(S[0] * fs * static_cast<double>(n));
    if (n % 2 == 0) X[n / 2] = std::sqrt(S[n / 2] * fs * static_cast<double>(n));
    return numeric::irfft(X, n);
}

std::pair<NdArray<double>, std::vector<double>> snr_against_noise(std::span<const double> sens_freqs,
                                                                  const NdArray<double>& sens_db,
                                                                  std::span<const double> noise_freqs,
                                                                  const NdArray<double>& noise_db) {
    const std::size_t n_out = numeric::rows(noise_db), Fn = noise_freqs.size(), Fs = sens_freqs.size();
    NdArray<double> referred{noise_db.shape, std::vector<double>(noise_db.data.size(), NaN)};
    std::vector<double> snr(n_out, NaN);
    std::vector<double> aw2(Fn), lf(Fn);
    for (std::size_t i = 0; i < Fn; ++i) {
        const double a = a_weighting(noise_freqs[i]);
        aw2[i] = a * a;
        lf[i] = std::log(noise_freqs[i]);
    }
    for (std::size_t o = 0; o < n_out; ++o) {
        std::vector<double> valid_lf, valid_s;
        for (std::size_t i = 0; i < Fs; ++i) {
            const double s = sens_db.data[o * Fs + i];
            if (std::isfinite(s) && s > SILENT_DB + 1.0) {
                valid_lf.push_back(std::log(sens_freqs[i]));
                valid_s.push_back(s);
            }
        }
        const double* noise = noise_db.data.data() + o * Fn;
        if (valid_s.size() < 2 || std::none_of(noise, noise + Fn, [](double v) { return v > SILENT_DB + 1.0; }))
            continue;
        std::vector<double> y(Fn);
        for (std::size_t i = 0; i < Fn; ++i) {
            const double r = noise[i] - numeric::interp(lf[i], valid_lf, valid_s);
            referred.data[o * Fn + i] = r;
            y[i] = std::pow(10.0, r / 10.0) * aw2[i];
        }
        double p = 0.0;
        for (std::size_t i = 0; i + 1 < Fn; ++i) p += (noise_freqs[i + 1] - noise_freqs[i]) * (y[i] + y[i + 1]) / 2.0;
        snr[o] = SNR_SPL_DB - 20.0 * std::log10(std::sqrt(p) / PA_REF);
    }
    return {referred, snr};
}

std::pair<std::vector<double>, std::vector<NdArray<double>>> close_circle(std::span<const double> angles,
                                                                          const std::vector<NdArray<double>>& arrays) {
    std::vector<double> wrapped(angles.size());
    for (std::size_t i = 0; i < angles.size(); ++i) {
        double m = std::fmod(angles[i] + 180.0, 360.0);
        if (m < 0) m += 360.0;
        wrapped[i] = (m == 0.0 ? 0.0 : m) - 180.0;
    }
    std::vector<std::size_t> order(angles.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return wrapped[a] < wrapped[b]; });
    std::vector<double> closed;
    for (std::size_t i : order) closed.push_back(wrapped[i]);
    if (!closed.empty()) closed.push_back(closed.front() + 360.0);
    std::vector<NdArray<double>> out;
    for (const auto& a : arrays) {
        const std::size_t per = a.shape.empty() || a.shape[0] == 0 ? 0 : a.data.size() / a.shape[0];
        NdArray<double> c{a.shape, {}};
        c.shape[0] = order.empty() ? 0 : order.size() + 1;
        for (std::size_t i : order)
            c.data.insert(c.data.end(), a.data.begin() + i * per, a.data.begin() + (i + 1) * per);
        if (!order.empty())
            c.data.insert(c.data.end(), a.data.begin() + order[0] * per, a.data.begin() + (order[0] + 1) * per);
        out.push_back(std::move(c));
    }
    return {closed, out};
}

}  // namespace kvr::polar_pattern
