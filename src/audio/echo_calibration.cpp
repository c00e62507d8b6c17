#include "audio/echo_calibration.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>

#include "audio/echo_calibration_internal.h"
#include "dsp/fft.h"
#include "common/errors.h"
#include "common/parallel_for.h"
#include "common/text_forms.h"

namespace kvr::echo_calibration {

namespace {

void check_rate(int sr) {
    if (sr <= 0) throw InvalidValueError("sample rate must be positive (got " + std::to_string(sr) + ")");
}

int rounded(double value) { return static_cast<int>(text_forms::round_half_even_to_int(value)); }

// The band-limited GCC-PHAT against one sweep, for columns of one length: the transform length and the sweep's
// conjugate spectrum are made once and serve every column. A measurement made and used on the spot: the FFTs
// run the fast plans. correlate() keeps no state, so columns may be correlated on several threads at once.
class Correlator {
public:
    Correlator(std::span<const double> s, std::size_t frames, int sr, int lags)
        : m_(internal::correlation_length(frames, s.size())),
          lags_(std::min(lags, m_)),
          sweep_conj_(static_cast<std::size_t>(m_ / 2 + 1)),
          in_band_(static_cast<std::size_t>(m_ / 2 + 1)) {
        dsp::RealFft<double> fft(m_, dsp::FftPlan::fast);
        std::vector<double> buffer(static_cast<std::size_t>(m_));
        std::fill(std::copy(s.begin(), s.end(), buffer.begin()), buffer.end(), 0.0);
        fft.forward(buffer, sweep_conj_);
        for (auto& v : sweep_conj_) v = std::conj(v);
        const double upper = internal::upper_band_edge(sr);
        for (std::size_t b = 0; b < in_band_.size(); ++b) {
            const double freq = static_cast<double>(b) * sr / m_;
            in_band_[b] = freq >= SWEEP_F0 && freq <= upper;
        }
    }

    std::vector<double> correlate(std::span<const double> x) const {
        dsp::RealFft<double> fft(m_, dsp::FftPlan::fast);
        std::vector<double> buffer(static_cast<std::size_t>(m_));
        std::vector<std::complex<double>> spectrum(sweep_conj_.size());
        std::fill(std::copy(x.begin(), x.end(), buffer.begin()), buffer.end(), 0.0);
        fft.forward(buffer, spectrum);
        for (std::size_t b = 0; b < spectrum.size(); ++b) {
            if (!in_band_[b]) {
                spectrum[b] = 0.0;
                continue;
            }
            const std::complex<double> X = spectrum[b] * sweep_conj_[b];
            spectrum[b] = X / (std::abs(X) + 1e-12);
        }
        fft.inverse(spectrum, buffer);
        std::vector<double> c(static_cast<std::size_t>(lags_));
        for (std::size_t i = 0; i < c.size(); ++i) c[i] = std::abs(buffer[i] / m_);
        return c;
    }

private:
    int m_;
    int lags_;
    std::vector<std::complex<double>> sweep_conj_;
    std::vector<bool> in_band_;
};

std::vector<double> widened(const std::vector<float>& v) { return {v.begin(), v.end()}; }

// The first `n` frames of column `ch`, or none when one of them is NaN or infinite.
std::optional<std::vector<double>> finite_column(const dsp::AudioView& mics, std::size_t ch, std::size_t n) {
    std::vector<double> x(n);
    for (std::size_t f = 0; f < n; ++f) {
        x[f] = mics.at(f, ch);
        if (!std::isfinite(x[f])) return std::nullopt;
    }
    return x;
}

// The first index of the largest value.
std::size_t first_argmax(const std::vector<double>& c) {
    std::size_t k = 0;
    for (std::size_t i = 1; i < c.size(); ++i)
        if (c[i] > c[k]) k = i;
    return k;
}

}  // namespace

namespace internal {

double upper_band_edge(int sr) { return std::min(SWEEP_F1, 0.45 * sr); }

int correlation_length(std::size_t frames, std::size_t sweep) {
    int m = 1;
    while (static_cast<std::size_t>(m) < frames + sweep) m *= 2;
    return m;
}

int max_lag(int sr) { return rounded(MAX_LATENCY_S * sr); }

std::vector<double> gcc_band(std::span<const double> x, std::span<const double> s, int sr, int max_lag) {
    check_rate(sr);
    return Correlator(s, x.size(), sr, max_lag).correlate(x);
}

double median_in_place(std::vector<double>& values) {
    if (values.empty()) return std::nan("");
    const std::size_t half = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + half, values.end());
    const double upper = values[half];
    if (values.size() % 2 == 1) return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + half);
    return (lower + upper) / 2.0;
}

}  // namespace internal

int sweep_samples(int sr) {
    check_rate(sr);
    return rounded(SWEEP_S * sr);
}

int preroll_samples(int sr) {
    check_rate(sr);
    return rounded(SWEEP_S * sr) + rounded(GAP_S * sr);
}

int samples_needed(int sr) {
    check_rate(sr);
    return rounded((SWEEP_S + MAX_LATENCY_S) * sr);
}

int target_lead(int sr) {
    check_rate(sr);
    return rounded(TARGET_LEAD_S * sr);
}

std::vector<float> make_sweep(int sr) {
    const int n = sweep_samples(sr);
    const double f0 = SWEEP_F0;
    const double f1 = internal::upper_band_edge(sr);
    const double k = std::log(f1 / f0);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sr;
        x[i] = std::sin(2 * M_PI * f0 * SWEEP_S / k * (std::exp(t * k / SWEEP_S) - 1));
    }
    const int nf = std::max(1, rounded(SWEEP_FADE_S * sr));
    for (int j = 0; j < nf && j < n; ++j) {
        const double w = nf == 1 ? 0.0 : 0.5 - 0.5 * std::cos(M_PI * j / (nf - 1));
        x[j] *= w;
        x[n - 1 - j] *= w;
    }
    std::vector<float> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = static_cast<float>(x[i] * SWEEP_AMPLITUDE);
    return out;
}

std::vector<float> playback_signal(std::span<const float> reference, int sr) {
    std::vector<float> out = make_sweep(sr);
    out.resize(out.size() + static_cast<std::size_t>(rounded(GAP_S * sr)), 0.0f);
    out.insert(out.end(), reference.begin(), reference.end());
    return out;
}

Measurement measure_latency(const dsp::AudioView& mics, int sr, const std::optional<std::vector<int>>& channels) {
    check_rate(sr);
    const int columns = mics.one_d ? 1 : static_cast<int>(mics.channels);
    std::vector<int> tried;
    for (int c = 0; c < columns; ++c) tried.push_back(c);
    if (channels) {
        tried.clear();
        for (int c : *channels)
            if (c >= 0 && c < columns) tried.push_back(c);
    }
    Measurement best{std::nullopt, 0.0, 0};
    if (tried.empty()) return best;
    const std::size_t n = std::min(mics.frames, static_cast<std::size_t>(samples_needed(sr)));
    const std::vector<double> sweep = widened(make_sweep(sr));
    const Correlator correlator(sweep, n, sr, internal::max_lag(sr));
    const int onset_window = rounded(internal::ONSET_WINDOW_S * sr);
    // Each column's measurement on the thread pool (each writes its own slot), then the choice in column order.
    std::vector<std::optional<Measurement>> measured(tried.size());
    parallel::parallel_for(tried.size(), [&](std::size_t i) {
        const std::optional<std::vector<double>> x = finite_column(mics, static_cast<std::size_t>(tried[i]), n);
        if (!x) return;  // a column with NaN or infinite samples is never the best
        const std::vector<double> c = correlator.correlate(*x);
        const std::size_t k = first_argmax(c);
        std::vector<double> sorted = c;
        const double confidence = c[k] / (internal::median_in_place(sorted) + 1e-30);
        const std::size_t lo = k > static_cast<std::size_t>(onset_window) ? k - onset_window : 0;
        std::size_t onset = lo;
        while (c[onset] < internal::ONSET_FRACTION * c[k]) ++onset;
        measured[i] = Measurement{static_cast<int>(onset), confidence, tried[i]};
    });
    for (const std::optional<Measurement>& m : measured) {
        if (m && m->confidence > best.confidence) best = *m;
    }
    if (best.confidence < MIN_CONFIDENCE) return {std::nullopt, best.confidence, best.channel};
    return best;
}

int trim_samples(std::optional<int> latency, int sr) {
    const int preroll = preroll_samples(sr);
    if (!latency) return preroll;
    return preroll + std::max(0, *latency - target_lead(sr));
}

std::vector<float> align(std::span<const float> played, int latency, int sr) {
    const int delay = std::max(0, latency - target_lead(sr));
    std::vector<float> out(static_cast<std::size_t>(delay), 0.0f);
    out.insert(out.end(), played.begin(), played.end());
    return out;
}

}  // namespace kvr::echo_calibration
