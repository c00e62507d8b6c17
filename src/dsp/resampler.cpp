// Rational-ratio polyphase FIR resampling: filter design (double precision) and block filtering (float32).
#include "dsp/resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <string>

#include "common/errors.h"
#include "dsp/resampler_internal.h"

namespace kvr::resampler {

namespace detail {

double bessel_i0(double x) {
    // Power series sum_k ((x/2)^k / k!)^2; converges quickly for the beta used here (~7.9).
    const double half = x / 2.0;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 500; ++k) {
        term *= half / k;
        const double t2 = term * term;
        sum += t2;
        if (t2 < sum * 1e-17) break;
    }
    return sum;
}

std::vector<double> design_lowpass(std::int64_t in_rate, std::int64_t out_rate, std::int64_t L) {
    const double f_up = static_cast<double>(in_rate) * static_cast<double>(L);
    const double f_lo = static_cast<double>(std::min(in_rate, out_rate));
    const double pass_hz = PASSBAND_FRAC * f_lo;
    const double stop_hz = STOPBAND_FRAC * f_lo;
    const double delta_w = 2.0 * std::numbers::pi * (stop_hz - pass_hz) / f_up;
    const double taps_wanted = std::ceil((STOPBAND_DB - 7.95) / (2.285 * delta_w));
    if (!(taps_wanted + static_cast<double>(L) <= static_cast<double>(MAX_FILTER_TAPS))) {
        throw InvalidValueError("cannot resample " + std::to_string(in_rate) + " Hz to " + std::to_string(out_rate) +
                                " Hz: its filter would need more than " + std::to_string(MAX_FILTER_TAPS) + " taps");
    }
    auto n_taps = static_cast<std::int64_t>(taps_wanted);
    const double beta = 0.1102 * (STOPBAND_DB - 8.7);
    n_taps = ((n_taps + L - 1) / L) * L;
    const double cutoff = 0.5 * (pass_hz + stop_hz) / f_up;

    std::vector<double> h(static_cast<std::size_t>(n_taps));
    const double i0_beta = bessel_i0(beta);
    const double centre = static_cast<double>(n_taps - 1) / 2.0;
    for (std::int64_t n = 0; n < n_taps; ++n) {
        const double t = static_cast<double>(n) - centre;
        const double x = 2.0 * cutoff * t;
        const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        double w = 1.0;
        if (n_taps > 1) {
            const double r = 2.0 * static_cast<double>(n) / static_cast<double>(n_taps - 1) - 1.0;
            w = bessel_i0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / i0_beta;
        }
        h[static_cast<std::size_t>(n)] = 2.0 * cutoff * sinc * w;
    }
    double sum = 0.0;
    for (double v : h) sum += v;
    const double scale = static_cast<double>(L) / sum;
    for (double& v : h) v *= scale;
    return h;
}

FilterDesign design(std::int64_t in_rate, std::int64_t out_rate) {
    FilterDesign d;
    const std::int64_t g = std::gcd(in_rate, out_rate);
    d.L = out_rate / g;
    d.M = in_rate / g;
    d.h = design_lowpass(in_rate, out_rate, d.L);
    d.n_taps = static_cast<std::int64_t>(d.h.size());
    d.K = d.n_taps / d.L;
    d.beta = 0.1102 * (STOPBAND_DB - 8.7);
    const double f_up = static_cast<double>(in_rate) * static_cast<double>(d.L);
    const double f_lo = static_cast<double>(std::min(in_rate, out_rate));
    d.cutoff = 0.5 * (PASSBAND_FRAC * f_lo + STOPBAND_FRAC * f_lo) / f_up;
    return d;
}

double group_delay_out(const FilterDesign& d) {
    return static_cast<double>(d.K * d.L - 1) / 2.0 / static_cast<double>(d.M);
}

std::int64_t oneshot_skip(const FilterDesign& d) {
    // Nearest whole number, ties to the even neighbour.
    return static_cast<std::int64_t>(std::nearbyint(group_delay_out(d)));
}

}  // namespace detail

namespace {

std::int64_t whole_rate(double r) { return static_cast<std::int64_t>(std::trunc(r)); }

void check_rates(std::int64_t in_rate, std::int64_t out_rate) {
    if (in_rate <= 0 || out_rate <= 0) {
        throw InvalidValueError("bad rates: " + std::to_string(in_rate) + " -> " + std::to_string(out_rate));
    }
}

dsp::AudioBlock copy_of(const dsp::AudioView& x) {
    dsp::AudioBlock b;
    b.channels = x.one_d ? 1 : x.channels;
    b.one_d = x.one_d;
    b.data.assign(x.data, x.data + x.size());
    return b;
}

}  // namespace

StreamResampler::StreamResampler(double in_rate, double out_rate)
    : in_rate_(whole_rate(in_rate)), out_rate_(whole_rate(out_rate)) {
    check_rates(in_rate_, out_rate_);
    identity_ = in_rate_ == out_rate_;
    if (identity_) return;
    const detail::FilterDesign d = detail::design(in_rate_, out_rate_);
    L_ = d.L;
    M_ = d.M;
    K_ = d.K;
    hrev_.resize(static_cast<std::size_t>(L_ * K_));
    for (std::int64_t p = 0; p < L_; ++p) {
        for (std::int64_t k = 0; k < K_; ++k) {
            hrev_[static_cast<std::size_t>(p * K_ + k)] =
                static_cast<float>(d.h[static_cast<std::size_t>(p + L_ * (K_ - 1 - k))]);
        }
    }
    reset();
}

void StreamResampler::reset() {
    if (identity_) return;
    n_in_ = 0;
    j_next_ = 0;
    squeeze_ = false;
    if (prepared_channels_ > 0) {
        // A prepared stream keeps its buffers and channel count: nothing is allocated again.
        std::fill(hist_->begin(), hist_->end(), 0.0f);
        channels_ = prepared_channels_;
        return;
    }
    hist_.reset();
    channels_ = 0;
}

std::size_t StreamResampler::block_output_frames(std::int64_t n_new) const {
    return static_cast<std::size_t>(((n_in_ + n_new) * L_ + M_ - 1) / M_ - j_next_);
}

std::size_t StreamResampler::process_block(const float* x, std::int64_t n_new, std::size_t C, float* y) {
    std::vector<float>& hist = *hist_;
    const std::int64_t j_end = ((n_in_ + n_new) * L_ + M_ - 1) / M_;
    const std::int64_t n_out = j_end - j_next_;
    const std::size_t hist_rows = static_cast<std::size_t>(K_ - 1);

    // xcat = history followed by the block; row 0 is stream frame n_in - (K - 1).
    const std::size_t rows = hist_rows + static_cast<std::size_t>(n_new);
    xcat_.resize(rows * C);
    std::copy(hist.begin(), hist.end(), xcat_.begin());
    std::copy(x, x + static_cast<std::size_t>(n_new) * C, xcat_.begin() + static_cast<std::ptrdiff_t>(hist_rows * C));

    if (n_out > 0) {
        detail::FilterJob job;
        job.frames = xcat_.data();
        job.first_frame = n_in_ - (K_ - 1);
        job.channels = C;
        job.bank = hrev_.data();
        job.L = L_;
        job.M = M_;
        job.K = K_;
        detail::filter_outputs(detail::fastest_filter_kernel(), job, j_next_, j_end, y);
        j_next_ = j_end;
    }
    if (hist_rows > 0) {
        std::copy(xcat_.end() - static_cast<std::ptrdiff_t>(hist_rows * C), xcat_.end(), hist.begin());
    }
    n_in_ += n_new;
    return static_cast<std::size_t>(std::max<std::int64_t>(n_out, 0));
}

dsp::AudioBlock StreamResampler::process(const dsp::AudioView& x) {
    if (identity_) return copy_of(x);
    const bool squeeze = x.one_d;
    const std::size_t C = squeeze ? 1 : x.channels;
    if (!hist_) {
        hist_.emplace(static_cast<std::size_t>(K_ - 1) * C, 0.0f);
        channels_ = C;
        squeeze_ = squeeze;
    } else if (channels_ != C) {
        throw InvalidValueError("channel count changed mid-stream: " + std::to_string(channels_) + " -> " +
                                std::to_string(C));
    }
    dsp::AudioBlock result;
    result.channels = C;
    result.one_d = squeeze;
    const auto N = static_cast<std::int64_t>(x.frames);
    result.data.reserve(static_cast<std::size_t>((N * L_) / M_ + 1) * C);
    for (std::int64_t start = 0; start < N; start += SUB_BLOCK) {
        const std::int64_t n = std::min(SUB_BLOCK, N - start);
        const std::size_t base = result.data.size();
        result.data.resize(base + block_output_frames(n) * C);
        process_block(x.data + static_cast<std::size_t>(start) * C, n, C, result.data.data() + base);
    }
    return result;
}

void StreamResampler::prepare(std::size_t max_frames, std::size_t channels) {
    if (channels == 0) throw InvalidValueError("channel count must be positive");
    prepared_frames_ = max_frames;
    prepared_channels_ = channels;
    if (identity_) return;
    n_in_ = 0;
    j_next_ = 0;
    squeeze_ = false;
    hist_.emplace(static_cast<std::size_t>(K_ - 1) * channels, 0.0f);
    channels_ = channels;
    const std::size_t block = std::min(max_frames, static_cast<std::size_t>(SUB_BLOCK));
    xcat_.reserve((static_cast<std::size_t>(K_ - 1) + block) * channels);
}

std::size_t StreamResampler::max_output_frames(std::size_t frames) const {
    const auto n = static_cast<std::int64_t>(frames);
    return static_cast<std::size_t>((n * L_ + M_ - 1) / M_);
}

std::size_t StreamResampler::process_into(const dsp::AudioView& x, std::span<float> out) {
    const std::size_t C = x.one_d ? 1 : x.channels;
    if (prepared_channels_ == 0) throw InvalidValueError("process_into before prepare()");
    if (C != prepared_channels_ || x.frames > prepared_frames_)
        throw InvalidValueError("chunk of " + std::to_string(x.frames) + " frames x " + std::to_string(C) +
                                " channels does not fit the prepared " + std::to_string(prepared_frames_) +
                                " frames x " + std::to_string(prepared_channels_) + " channels");
    if (out.size() < max_output_frames(x.frames) * C)
        throw InvalidValueError("output buffer of " + std::to_string(out.size()) + " samples is too short");
    if (identity_) {
        std::copy(x.data, x.data + x.size(), out.begin());
        return x.frames;
    }
    const auto N = static_cast<std::int64_t>(x.frames);
    std::size_t written = 0;
    for (std::int64_t start = 0; start < N; start += SUB_BLOCK) {
        const std::int64_t n = std::min(SUB_BLOCK, N - start);
        written += process_block(x.data + static_cast<std::size_t>(start) * C, n, C, out.data() + written * C);
    }
    return written;
}

dsp::AudioBlock StreamResampler::flush() {
    if (identity_ || !hist_) return dsp::AudioBlock::empty_1d();
    const std::vector<float> zeros(static_cast<std::size_t>(K_ - 1) * channels_, 0.0f);
    dsp::AudioView z{zeros.data(), static_cast<std::size_t>(K_ - 1), channels_, false};
    dsp::AudioBlock out = process(z);
    if (squeeze_) {
        // The first chunk was 1-D, so the stream has one channel: its column is the whole array.
        out.one_d = true;
        out.channels = 1;
    }
    return out;
}

dsp::AudioBlock resample_oneshot(const dsp::AudioView& x, double in_rate, double out_rate) {
    StreamResampler rs(in_rate, out_rate);
    if (rs.identity()) return copy_of(x);
    dsp::AudioBlock y = rs.process(x);
    const dsp::AudioBlock tail = rs.flush();
    y.data.insert(y.data.end(), tail.data.begin(), tail.data.end());
    const auto N = static_cast<std::int64_t>(x.frames);
    const std::int64_t n_exact = (N * rs.out_rate()) / rs.in_rate();
    const double delay_out =
        static_cast<double>(rs.taps_per_branch() * rs.up() - 1) / 2.0 / static_cast<double>(rs.down());
    const auto lo = static_cast<std::int64_t>(std::nearbyint(delay_out));
    dsp::AudioBlock out;
    out.channels = y.channels;
    out.one_d = x.one_d;
    const std::size_t C = y.channels;
    out.data.assign(y.data.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(lo) * C),
                    y.data.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(lo + n_exact) * C));
    return out;
}

}  // namespace kvr::resampler
