#include "ambisonics/view_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "ambisonics/binaural.h"
#include "dsp/fft.h"
#include "common/errors.h"

namespace kvr::ambisonics {

namespace {

constexpr std::size_t BINS = FilterBank::BINS;
constexpr std::size_t N = NFFT;
constexpr std::size_t STAT_BINS = HOP / 2 + 1;

// Shifts each of `channels` histories of N samples (channel after channel) by n and appends the block's rows
// (`block` row-major with `stride` values per row, the first `channels` used).
void push_history(std::vector<double>& hist, std::size_t channels, const double* block, std::size_t stride,
                  std::size_t n) {
    for (std::size_t c = 0; c < channels; ++c) {
        double* h = hist.data() + c * N;
        std::copy(h + n, h + N, h);
        for (std::size_t k = 0; k < n; ++k) h[N - n + k] = block[k * stride + c];
    }
}

}  // namespace

// Preallocated buffers and FFTs of one renderer (touched only by the thread that runs process()).
struct ViewRenderer::Work {
    dsp::RealFft<double> fft{NFFT};
    dsp::RealFft<double> stat_fft{HOP};
    std::vector<double> raw_hist = std::vector<double>(4 * N, 0.0);  // [channel][time]
    std::vector<double> bf_hist = std::vector<double>(3 * N, 0.0);   // [W, front, left][time]
    std::vector<double> raw_block = std::vector<double>(HOP * 4, 0.0);
    std::vector<double> bf = std::vector<double>(HOP * 4, 0.0);        // [row][W, F, L, U]
    std::vector<double> head_rel = std::vector<double>(HOP * 3, 0.0);  // [row][W, front, left]
    std::vector<std::complex<double>> spectra = std::vector<std::complex<double>>(4 * BINS);
    std::vector<std::complex<double>> mixed = std::vector<std::complex<double>>(4 * BINS);
    std::vector<double> time = std::vector<double>(N, 0.0);
    std::vector<double> stat_in = std::vector<double>(HOP, 0.0);
    std::vector<double> window = std::vector<double>(HOP, 0.0);
    std::vector<std::complex<double>> stat_spectra = std::vector<std::complex<double>>(4 * STAT_BINS);
};

RenderMode render_mode_from_name(std::string_view name) {
    for (std::size_t m = 0; m < RENDER_MODES.size(); ++m)
        if (RENDER_MODES[m] == name) return static_cast<RenderMode>(m);
    throw std::invalid_argument("unknown rendering mode '" + std::string(name) + "'");
}

std::string_view render_mode_name(RenderMode mode) { return RENDER_MODES[static_cast<std::size_t>(mode)]; }

ViewRenderer::ViewRenderer(std::optional<CalibrationTable> cal, int sample_rate_, std::string_view mode_name,
                           std::optional<CalibrationTable> cal4, const std::optional<std::filesystem::path>& cal4_path)
    : mode(render_mode_from_name(mode_name)), sample_rate(sample_rate_) {
    h1_3_ = std::make_unique<FilterBank>(calibration_filters(cal ? *cal : load_calibration(), sample_rate));
    try {
        h1_4_ = std::make_unique<FilterBank>(
            calibration_filters(cal4 ? *cal4 : load_calibration(cal4_path, true), sample_rate));
    } catch (const CalibrationLoadError& e) {
        std::printf("[ambisonics] 3D calibration unavailable, horizontal only: %s: %s\n",
                    exception_type_name(e).c_str(), e.what());
    }
    std::fflush(stdout);
    use_z = h1_4_ != nullptr;
    h3_ = binaural_filters(sample_rate);
    stat_win_.resize(HOP);
    for (std::size_t k = 0; k < static_cast<std::size_t>(HOP); ++k)
        stat_win_[k] = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(k) / (HOP - 1));
    for (std::size_t k = 0; k < STAT_BINS; ++k) {
        const double f = static_cast<double>(k) * sample_rate / HOP;
        if (f >= 300.0 && f <= 4000.0) band_bins_.push_back(k);
    }
    work_ = std::make_unique<Work>();
    reset();
}

ViewRenderer::~ViewRenderer() = default;

void ViewRenderer::reset() {
    std::fill(work_->raw_hist.begin(), work_->raw_hist.end(), 0.0);
    std::fill(work_->bf_hist.begin(), work_->bf_hist.end(), 0.0);
    head_.reset();
}

void ViewRenderer::process(std::span<const double> capsules, std::size_t columns, const HeadMatrix& head,
                           std::span<float> out) {
    process_rows(capsules, columns, head, out);
}

void ViewRenderer::process(std::span<const float> capsules, std::size_t columns, const HeadMatrix& head,
                           std::span<float> out) {
    process_rows(capsules, columns, head, out);
}

template <class T>
void ViewRenderer::process_rows(std::span<const T> capsules, std::size_t columns, const HeadMatrix& head,
                                std::span<float> out) {
    if (columns != 3 && columns != 4)
        throw std::invalid_argument("capsule blocks must have 3 or 4 columns, not " + std::to_string(columns));
    const std::size_t n = capsules.size() / columns;
    if (capsules.size() != n * columns || out.size() != n * 2)
        throw std::invalid_argument("capsule block and output sizes do not match");
    if (n == 0) return;
    const HeadMatrix hb = head;
    const HeadMatrix ha = head_ ? *head_ : hb;
    auto at = [&](double fraction) {
        HeadMatrix h{};
        for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t c = 0; c < 3; ++c) h[r][c] = ha[r][c] + (hb[r][c] - ha[r][c]) * fraction;
        return h;
    };
    for (std::size_t pos = 0; pos < n;) {
        const std::size_t m = std::min<std::size_t>(HOP, n - pos);
        double* raw = work_->raw_block.data();
        for (std::size_t k = 0; k < m; ++k) {
            for (std::size_t c = 0; c < columns; ++c)
                raw[k * 4 + c] = static_cast<double>(capsules[(pos + k) * columns + c]);
            if (columns == 3) raw[k * 4 + 3] = 0.0;
        }
        block(m, at(static_cast<double>(pos) / n), at(static_cast<double>(pos + m) / n), out.data() + pos * 2);
        pos += m;
    }
    head_ = hb;
}

void ViewRenderer::block(std::size_t n, const HeadMatrix& h0, const HeadMatrix& h1, float* out) {
    Work& w = *work_;
    // Stage 1: overlap-save through the chosen calibration bank.
    push_history(w.raw_hist, 4, w.raw_block.data(), 4, n);
    for (std::size_t c = 0; c < 4; ++c)
        w.fft.forward({w.raw_hist.data() + c * N, N}, {w.spectra.data() + c * BINS, BINS});
    const FilterBank& bank = (use_z && h1_4_) ? *h1_4_ : *h1_3_;
    for (std::size_t o = 0; o < 4; ++o)
        for (std::size_t b = 0; b < BINS; ++b) {
            std::complex<double> acc = 0.0;
            for (std::size_t i = 0; i < 4; ++i) acc += bank.at(o, i, b) * w.spectra[i * BINS + b];
            w.mixed[o * BINS + b] = acc;
        }
    for (std::size_t o = 0; o < 4; ++o) {
        w.fft.inverse({w.mixed.data() + o * BINS, BINS}, w.time);
        for (std::size_t k = 0; k < n; ++k) w.bf[k * 4 + o] = w.time[N - n + k] / static_cast<double>(N);
    }
    update_stats(n);

    // Stage 2: per-sample orientation, dipoles onto the head's front and left axes.
    for (std::size_t k = 0; k < n; ++k) {
        const double t = static_cast<double>(k + 1) / static_cast<double>(n);
        const double* s = w.bf.data() + k * 4;
        double front = 0.0, left = 0.0;
        for (std::size_t c = 0; c < 3; ++c) {
            front += (h0[0][c] + (h1[0][c] - h0[0][c]) * t) * s[c + 1];
            left += (h0[1][c] + (h1[1][c] - h0[1][c]) * t) * s[c + 1];
        }
        w.head_rel[k * 3] = s[0];
        w.head_rel[k * 3 + 1] = front;
        w.head_rel[k * 3 + 2] = left;
    }
    push_history(w.bf_hist, 3, w.head_rel.data(), 3, n);

    // Stage 3, by the mode read once for this block.
    const RenderMode current = mode.load(std::memory_order_relaxed);
    if (current == RenderMode::beam) {
        for (std::size_t k = 0; k < n; ++k) {
            const float beam = static_cast<float>(0.5 * (w.head_rel[k * 3] + w.head_rel[k * 3 + 1]));
            out[k * 2] = beam;
            out[k * 2 + 1] = beam;
        }
    } else if (current == RenderMode::stereo) {
        const double c = std::cos(STEREO_HALF_ANGLE);
        const double s = std::sin(STEREO_HALF_ANGLE);
        for (std::size_t k = 0; k < n; ++k) {
            const double* r = w.head_rel.data() + k * 3;
            out[k * 2] = static_cast<float>(0.5 * (r[0] + c * r[1] + s * r[2]));
            out[k * 2 + 1] = static_cast<float>(0.5 * (r[0] + c * r[1] - s * r[2]));
        }
    } else {
        for (std::size_t c = 0; c < 3; ++c)
            w.fft.forward({w.bf_hist.data() + c * N, N}, {w.spectra.data() + c * BINS, BINS});
        for (std::size_t e = 0; e < 2; ++e) {
            for (std::size_t b = 0; b < BINS; ++b) {
                std::complex<double> acc = 0.0;
                for (std::size_t c = 0; c < 3; ++c) acc += h3_.at(e, c, b) * w.spectra[c * BINS + b];
                w.mixed[b] = acc;
            }
            w.fft.inverse({w.mixed.data(), BINS}, w.time);
            for (std::size_t k = 0; k < n; ++k)
                out[k * 2 + e] = static_cast<float>(w.time[N - n + k] / static_cast<double>(N));
        }
    }
}

void ViewRenderer::update_stats(std::size_t n) {
    Work& w = *work_;
    const double* window = stat_win_.data();
    if (n != static_cast<std::size_t>(HOP)) {
        for (std::size_t k = 0; k < n; ++k)
            w.window[k] =
                n == 1 ? 1.0 : 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(k) / static_cast<double>(n - 1));
        window = w.window.data();
    }
    for (std::size_t c = 0; c < 4; ++c) {
        std::fill(w.stat_in.begin(), w.stat_in.end(), 0.0);
        for (std::size_t k = 0; k < n; ++k) w.stat_in[k] = w.bf[k * 4 + c] * window[k];
        w.stat_fft.forward(w.stat_in, {w.stat_spectra.data() + c * STAT_BINS, STAT_BINS});
    }
    std::array<double, 3> intensity{};
    double e_w = 0.0, e_d = 0.0;
    for (std::size_t b : band_bins_) {
        const std::complex<double> sw = w.stat_spectra[b];
        e_w += std::norm(sw);
        for (std::size_t c = 0; c < 3; ++c) {
            const std::complex<double> sd = w.stat_spectra[(c + 1) * STAT_BINS + b];
            intensity[c] += (std::conj(sw) * sd).real();
            e_d += std::norm(sd);
        }
    }
    const double norm =
        std::sqrt(intensity[0] * intensity[0] + intensity[1] * intensity[1] + intensity[2] * intensity[2]);
    const double directivity = (e_w > 0.0 && e_d > 0.0) ? norm / std::sqrt(e_w * e_d) : 0.0;
    double power = 0.0;
    for (std::size_t k = 0; k < n; ++k) power += w.bf[k * 4] * w.bf[k * 4];
    const double level = 10.0 * std::log10(power / static_cast<double>(n) + 1e-12);
    stats_ = FieldStats{std::atan2(intensity[1], intensity[0]), std::min(1.0, directivity), level,
                        std::atan2(intensity[2], std::hypot(intensity[0], intensity[1]))};
}

}  // namespace kvr::ambisonics
