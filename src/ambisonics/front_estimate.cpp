#include "ambisonics/front_estimate.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ambisonics/ambisonics_internal.h"
#include "ambisonics/calibration.h"

namespace kvr::ambisonics {

namespace {

// Linear-interpolation percentile of `values` at fraction `q`.
double percentile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (position - static_cast<double>(below));
}

}  // namespace

std::vector<std::size_t> _excerpt_starts(std::size_t n, std::size_t span, int n_chunks) {
    if (n <= span || n_chunks <= 1) return {0};
    std::vector<std::size_t> starts;
    const double spacing = static_cast<double>(n - span) / (n_chunks - 1);
    for (int i = 0; i < n_chunks; ++i) starts.push_back(static_cast<std::size_t>(spacing * i));
    starts.back() = n - span;  // both ends included
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

FrontReadings _front_readings(const CapsuleArray<float>& capsules, ViewRenderer& renderer, int n_chunks,
                              double chunk_s) {
    FrontReadings readings;
    const std::size_t cols = capsules.columns;
    const std::size_t n = capsules.rows();
    const std::size_t span = static_cast<std::size_t>(chunk_s * renderer.sample_rate) + NFFT;
    if (n < static_cast<std::size_t>(NFFT + HOP)) return readings;
    readings.starts = _excerpt_starts(n, span, n_chunks);
    std::vector<float> out(HOP * 2);
    for (std::size_t s0 : readings.starts) {
        renderer.reset();
        const std::size_t length = std::min(span, n - s0);
        for (std::size_t i = 0; i + HOP <= length; i += HOP) {
            renderer.process(std::span<const float>(capsules.values.data() + (s0 + i) * cols, HOP * cols), cols,
                             yaw_matrix(0.0), out);
            if (i >= static_cast<std::size_t>(NFFT)) {
                const FieldStats& st = renderer.stats();
                readings.azimuth.push_back(st.azimuth);
                readings.level_db.push_back(st.level_db);
                readings.directivity.push_back(st.directivity);
            }
        }
    }
    return readings;
}

std::optional<double> estimate_front(const CapsuleArray<float>& capsules, ViewRenderer* renderer, int n_chunks,
                                     double chunk_s) {
    std::unique_ptr<ViewRenderer> own;
    if (renderer == nullptr) {
        own = std::make_unique<ViewRenderer>(std::nullopt, SAMPLE_RATE, RENDER_BEAM);
        own->use_z = own->has_z_calibration() && has_live_z(capsules);
        renderer = own.get();
    }
    const FrontReadings r = _front_readings(capsules, *renderer, n_chunks, chunk_s);
    if (r.azimuth.size() < 20) return std::nullopt;
    const double loud = percentile(r.level_db, 0.7);
    double c = 0.0, s = 0.0, weight = 0.0;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < r.azimuth.size(); ++k) {
        if (r.level_db[k] < loud || r.directivity[k] < 0.3) continue;
        ++kept;
        c += r.directivity[k] * std::cos(r.azimuth[k]);
        s += r.directivity[k] * std::sin(r.azimuth[k]);
        weight += r.directivity[k];
    }
    if (kept < 10) return std::nullopt;
    if (std::hypot(c, s) / weight < 0.5) return std::nullopt;
    return std::atan2(s, c);
}

}  // namespace kvr::ambisonics
