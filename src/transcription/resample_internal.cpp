#include "transcription/resample_internal.h"

#include "common/errors.h"

#include <cmath>
#include <numbers>
#include <numeric>
#include <string>

namespace kvr::transcription::detail {

namespace {

constexpr double STOPBAND_DB = 80.0;
constexpr double PASSBAND_FRAC = 0.42;
constexpr double STOPBAND_FRAC = 0.5;

// Zeroth-order modified Bessel function of the first kind, by its power series (converges for all x).
double bessel_i0(double x) {
    const double q = x * x / 4.0;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 500; ++k) {
        term *= q / (static_cast<double>(k) * static_cast<double>(k));
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return sum;
}

double sinc(double x) {
    if (x == 0.0) return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

}  // namespace

std::vector<double> design_lowpass(long long in_rate, long long out_rate, long long L) {
    const double f_up = static_cast<double>(in_rate) * static_cast<double>(L);
    const double f_lo = static_cast<double>(std::min(in_rate, out_rate));
    const double pass_hz = PASSBAND_FRAC * f_lo;
    const double stop_hz = STOPBAND_FRAC * f_lo;
    const double delta_w = 2.0 * std::numbers::pi * (stop_hz - pass_hz) / f_up;
    auto n_taps = static_cast<long long>(std::ceil((STOPBAND_DB - 7.95) / (2.285 * delta_w)));
    const double beta = 0.1102 * (STOPBAND_DB - 8.7);
    n_taps = ((n_taps + L - 1) / L) * L;
    const double cutoff = 0.5 * (pass_hz + stop_hz) / f_up;
    std::vector<double> h(static_cast<std::size_t>(n_taps));
    const double i0_beta = bessel_i0(beta);
    const double half = static_cast<double>(n_taps - 1) / 2.0;
    double sum = 0.0;
    for (long long n = 0; n < n_taps; ++n) {
        const double t = static_cast<double>(n) - half;
        double w = 1.0;
        if (n_taps > 1) {
            const double r = 2.0 * static_cast<double>(n) / static_cast<double>(n_taps - 1) - 1.0;
            w = bessel_i0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / i0_beta;
        }
        h[static_cast<std::size_t>(n)] = 2.0 * cutoff * sinc(2.0 * cutoff * t) * w;
        sum += h[static_cast<std::size_t>(n)];
    }
    const double scale = static_cast<double>(L) / sum;
    for (double& v : h) v *= scale;
    return h;
}

MonoResampler::MonoResampler(long long in_rate, long long out_rate) {
    if (in_rate <= 0 || out_rate <= 0) {
        throw kvr::InvalidValueError("bad rates: " + std::to_string(in_rate) + " -> " + std::to_string(out_rate));
    }
    identity_ = in_rate == out_rate;
    if (identity_) return;
    const long long g = std::gcd(in_rate, out_rate);
    L_ = out_rate / g;
    M_ = in_rate / g;
    const std::vector<double> h = design_lowpass(in_rate, out_rate, L_);
    K_ = static_cast<long long>(h.size()) / L_;
    hrev_.resize(static_cast<std::size_t>(L_ * K_));
    for (long long p = 0; p < L_; ++p) {
        for (long long k = 0; k < K_; ++k) {
            hrev_[static_cast<std::size_t>(p * K_ + k)] =
                static_cast<float>(h[static_cast<std::size_t>(p + L_ * (K_ - 1 - k))]);
        }
    }
}

std::vector<float> MonoResampler::process(std::span<const float> x) {
    if (identity_) return {x.begin(), x.end()};
    if (!started_) {
        hist_.assign(static_cast<std::size_t>(K_ - 1), 0.0f);
        started_ = true;
    }
    const auto n_new = static_cast<long long>(x.size());
    const long long j_end = ((n_in_ + n_new) * L_ + M_ - 1) / M_;
    std::vector<float> out;
    // xcat: the history followed by x; row 0 is stream frame n_in - (K - 1).
    std::vector<float> xcat;
    xcat.reserve(hist_.size() + x.size());
    xcat.insert(xcat.end(), hist_.begin(), hist_.end());
    xcat.insert(xcat.end(), x.begin(), x.end());
    if (j_end > j_next_) {
        out.resize(static_cast<std::size_t>(j_end - j_next_));
        for (long long j = j_next_; j < j_end; ++j) {
            const long long m = (j * M_) / L_;
            const long long p = (j * M_) % L_;
            const float* window = xcat.data() + (m - n_in_);
            const float* taps = hrev_.data() + p * K_;
            float acc = 0.0f;
            for (long long k = 0; k < K_; ++k) acc += window[k] * taps[k];
            out[static_cast<std::size_t>(j - j_next_)] = acc;
        }
        j_next_ = j_end;
    }
    if (K_ > 1) hist_.assign(xcat.end() - (K_ - 1), xcat.end());
    n_in_ += n_new;
    return out;
}

std::vector<float> MonoResampler::flush() {
    if (identity_ || !started_) return {};
    const std::vector<float> zeros(static_cast<std::size_t>(K_ - 1), 0.0f);
    return process(zeros);
}

}  // namespace kvr::transcription::detail
