// The measurements of a product calibration: the front signature, the talker levels and the noise field's shape.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "calibrator/base/stats.h"
#include "calibrator/product/product.h"
#include "calibrator/product/product_internal.h"
#include "calibrator/stages/stft.h"
#include "calibrator/stages/fixed_mode.h"
#include "calibrator/stream/measure.h"
#include "calibrator/stream/stream.h"

namespace kvr::calibrator {
namespace {

void require_columns(const NdArray<double>& x, const char* name) {
    if (x.ndim() != 2)
        throw InvalidValueError(std::string(name) + " must be a two-dimensional array (samples, capsules)");
}

// The spectra of rows [a, b) of every column of x, each on its own, stacked as (F, T, M).
Spectrum<double> column_spectra(const NdArray<double>& x, std::pair<Index, Index> rows, int nfft, int hop) {
    const Index M = x.dim(1);
    const Index n = rows.second - rows.first;
    Spectrum<double> X;
    for (Index m = 0; m < M; ++m) {
        NdArray<double> column(Shape{n});
        for (Index i = 0; i < n; ++i) column[i] = x(rows.first + i, m);
        const Spectrum<double> S = stft(column, nfft, hop);
        if (m == 0) X = Spectrum<double>(Shape{S.dim(0), S.dim(1), M});
        for (Index k = 0; k < S.dim(0); ++k) {
            for (Index t = 0; t < S.dim(1); ++t) X(k, t, m) = S(k, t);
        }
    }
    return X;
}

// The 60th percentile of e by linear interpolation between ranks.
double percentile60(std::vector<double> e) {
    std::sort(e.begin(), e.end());
    const double r = 0.6 * static_cast<double>(e.size() - 1);
    const auto i = static_cast<std::size_t>(std::floor(r));
    if (i + 1 >= e.size()) return e[i];
    return e[i] + (r - std::floor(r)) * (e[i + 1] - e[i]);
}

}  // namespace

namespace product_detail {

double round3_half_even(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);  // the exact binary value, ties to even
    return std::strtod(text, nullptr);
}

Index talker_feed_length(Index rows, Index b, Index nfft) {
    return std::min<Index>(rows, std::max<Index>(0, b + 2 * nfft));
}

std::vector<Index> talker_feed_blocks(Index fed) {
    std::vector<Index> sizes;
    for (Index start = 0; start < fed; start += 4800) sizes.push_back(std::min<Index>(4800, fed - start));
    return sizes;
}

std::vector<double> hop_block_powers(const std::vector<double>& y, Index a, Index b, Index hop) {
    const Index begin = std::clamp<Index>(a, 0, static_cast<Index>(y.size()));
    const Index end = std::clamp<Index>(b, begin, static_cast<Index>(y.size()));
    if (end - begin <= hop) throw InvalidValueError("the clean prefix is too short to measure the talker level");
    std::vector<double> p;
    for (Index s = 0; s < end - begin - hop; s += hop) {
        double sum = 0.0;
        for (Index i = begin + s; i < begin + s + hop; ++i)
            sum += y[static_cast<std::size_t>(i)] * y[static_cast<std::size_t>(i)];
        p.push_back(sum / static_cast<double>(hop));
    }
    return p;
}

std::pair<Index, Index> trace_record_range(Index a, Index b, Index hop, Index records) {
    const Index first = std::max<Index>(0, a / hop);
    return {first, std::max(first, std::min(b / hop, records))};
}

double mean_above_median(const std::vector<double>& values) {
    const double m = median(std::span<const double>(values));
    double sum = 0.0;
    std::size_t count = 0;
    for (double v : values) {
        if (v > m) {
            sum += v;
            ++count;
        }
    }
    if (count == 0) {
        throw InvalidValueError("the clean prefix holds no speech activity; the talker level cannot be measured");
    }
    return sum / static_cast<double>(count);
}

}  // namespace product_detail

std::pair<Index, Index> span_rows(std::pair<double, double> span, long long sr, Index n) {
    const double rate = static_cast<double>(sr);
    const auto a = std::clamp<Index>(static_cast<Index>(std::trunc(span.first * rate)), 0, n);
    const auto b = std::clamp<Index>(static_cast<Index>(std::trunc(span.second * rate)), 0, n);
    return {a, std::max(a, b)};
}

std::optional<nlohmann::ordered_json> front_signature(const NdArray<double>& x, long long sr, long long nfft,
                                                      std::pair<double, double> speech, std::optional<int> omni_hint) {
    require_columns(x, "the recording");
    if (nfft < 2) throw InvalidValueError("the FFT size must be at least 2");
    if (omni_hint && (*omni_hint < 0 || *omni_hint >= x.dim(1))) {
        throw InvalidValueError("the omni capsule " + std::to_string(*omni_hint) + " is not one of the " +
                                std::to_string(x.dim(1)) + " capsules");
    }
    const Spectrum<double> X =
        column_spectra(x, span_rows(speech, sr, x.dim(0)), static_cast<int>(nfft), static_cast<int>(nfft / 2));
    const auto [omni, grads] = capsule_roles(X, sr, nfft, omni_hint);
    if (grads.empty()) return std::nullopt;
    const NdArray<double> L = lobe_scores(X, sr, nfft, omni, grads, 1.0);
    const Index F = X.dim(0), T = X.dim(1);
    std::vector<double> e(static_cast<std::size_t>(T), 0.0);
    for (Index t = 0; t < T; ++t) {
        for (Index k = 0; k < F; ++k) e[static_cast<std::size_t>(t)] += std::norm(X(k, t, Index{omni}));
        e[static_cast<std::size_t>(t)] /= static_cast<double>(F);
    }
    const double p = percentile60(e);
    nlohmann::ordered_json record = {{"omni", omni},
                                     {"grads", nlohmann::ordered_json::array()},
                                     {"sign", nlohmann::ordered_json::array()},
                                     {"lobe", nlohmann::ordered_json::array()}};
    for (std::size_t j = 0; j < grads.size(); ++j) {
        std::vector<double> active;
        for (Index t = 0; t < T; ++t) {
            if (e[static_cast<std::size_t>(t)] > p) active.push_back(L(t, static_cast<Index>(j)));
        }
        if (active.empty()) continue;  // no active frame: the lobe is undecided
        const double med = median(std::span<const double>(active));
        if (!(std::abs(med) >= MIN_LOBE)) continue;
        record["grads"].push_back(grads[j]);
        record["sign"].push_back(med > 0 ? 1.0 : -1.0);
        record["lobe"].push_back(product_detail::round3_half_even(med));
    }
    if (record["grads"].empty()) return std::nullopt;
    return record;
}

std::pair<double, double> talker_levels_(const CalFile& cal, const NdArray<double>& xs, long long sr,
                                         std::pair<double, double> span) {
    using namespace product_detail;
    require_columns(xs, "the recording");
    stream::UBFStream engine(cal, product_config(), sr, true, false);
    engine.trace.emplace();
    const double rate = static_cast<double>(sr);
    const auto a = static_cast<Index>(std::trunc(span.first * rate));
    const auto b = static_cast<Index>(std::trunc(span.second * rate));
    const Index M = xs.dim(1);
    std::vector<double> y;
    Index start = 0;
    for (const Index n : talker_feed_blocks(talker_feed_length(xs.dim(0), b, cal.nfft))) {
        NdArray<double> block(Shape{n, M}, std::vector<double>(xs.data() + start * M, xs.data() + (start + n) * M));
        const std::vector<double> out = engine.process(block);
        y.insert(y.end(), out.begin(), out.end());
        start += n;
    }
    const std::vector<double> tail = engine.flush();
    y.insert(y.end(), tail.begin(), tail.end());

    const std::vector<double> p = hop_block_powers(y, a, b, cal.hop);
    const std::vector<bool>& band = stream::speech_band(engine);
    const auto& records = *engine.trace;
    const auto [first, last] = trace_record_range(a, b, cal.hop, static_cast<Index>(records.size()));
    std::vector<double> q;
    for (Index k = first; k < last; ++k) {
        const std::vector<double>& Py = records[static_cast<std::size_t>(k)].Py;
        double sum = 0.0;
        std::size_t count = 0;
        for (std::size_t f = 0; f < band.size() && f < Py.size(); ++f) {
            if (band[f]) {
                sum += Py[f];
                ++count;
            }
        }
        q.push_back(sum / static_cast<double>(std::max<std::size_t>(count, 1)));
    }
    if (q.empty()) throw InvalidValueError("the clean prefix is too short to measure the talker level");
    return {10.0 * std::log10(mean_above_median(p) + 1e-20), 10.0 * std::log10(mean_above_median(q) + 1e-30)};
}

NdArray<std::complex<double>> noise_field_shape_(const NdArray<double>& xs, long long sr, long long nfft, long long hop,
                                                 std::pair<double, double> span) {
    require_columns(xs, "the recording");
    if (hop < 1 || hop > nfft) throw InvalidValueError("the hop must lie in 1 ... nfft");
    const Spectrum<double> X =
        column_spectra(xs, span_rows(span, sr, xs.dim(0)), static_cast<int>(nfft), static_cast<int>(hop));
    const Index F = X.dim(0), T = X.dim(1), M = X.dim(2);
    NdArray<std::complex<double>> P(Shape{F, M, M});
    for (Index k = 0; k < F; ++k) {
        for (Index m = 0; m < M; ++m) {
            for (Index n = 0; n < M; ++n) {
                std::complex<double> sum = 0.0;
                for (Index t = 0; t < T; ++t) sum += X(k, t, m) * std::conj(X(k, t, n));
                P(k, m, n) = sum / static_cast<double>(T);
            }
        }
        double trace = 0.0;
        for (Index m = 0; m < M; ++m) trace += P(k, m, m).real();
        const double divisor = trace + 1e-30;
        for (Index m = 0; m < M; ++m) {
            for (Index n = 0; n < M; ++n) P(k, m, n) /= divisor;
        }
    }
    return P;
}

}  // namespace kvr::calibrator
