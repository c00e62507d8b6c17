#include "calibrator/stages/level_stages.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "calibrator/base/stats.h"
#include "calibrator/stages/level_stages_internal.h"

namespace kvr::calibrator {
namespace {

// The active speech level in dB (power mean of the active frames) and the number of active frames.
template <class T>
std::pair<T, Index> active_level(const SpeechActivity<T>& m) {
    T sum(0);
    Index count = 0;
    for (std::size_t i = 0; i < m.p.size(); ++i) {
        if (!m.act[i]) continue;
        sum += std::pow(T(10), m.p[i] / T(10));
        ++count;
    }
    const T mean = count > 0 ? sum / static_cast<T>(count) : T(0);
    return {T(10) * std::log10(mean + static_cast<T>(1e-20)), count};
}

template <class T>
T clip_gain(T gain_db, double max_gain_db) {
    const T limit = static_cast<T>(max_gain_db);
    return std::clamp(gain_db, -limit, limit);
}

}  // namespace

template <class T>
SpeechActivity<T> speech_activity_(const Signal<T>& y, long long sr) {
    if (y.ndim() != 1) throw InvalidValueError("the level stages need a mono signal shaped (samples,)");
    SpeechActivity<T> m;
    m.frame = static_cast<Index>(std::trunc(0.02 * static_cast<double>(sr)));
    if (m.frame < 1 || y.dim(0) < m.frame) {
        throw InvalidValueError("the level stages need at least one 20 ms frame of signal");
    }
    const Index frames = y.dim(0) / m.frame;
    for (Index i = 0; i < frames; ++i) {
        T sum(0);
        for (Index j = 0; j < m.frame; ++j) sum += y[i * m.frame + j] * y[i * m.frame + j];
        m.p.push_back(T(10) * std::log10(sum / static_cast<T>(m.frame) + static_cast<T>(1e-20)));
    }
    const double threshold = percentile(std::span<const T>(m.p), 95.0) - 15.9;
    for (const T level : m.p) m.act.push_back(static_cast<double>(level) > threshold);
    return m;
}

template <class T>
double agc_static_gain_db(const Signal<T>& y, long long sr, double target_dbfs, double max_gain_db) {
    const auto [asl, active] = active_level(speech_activity_(y, sr));
    if (active < 4) return 0.0;
    return static_cast<double>(clip_gain(static_cast<T>(target_dbfs) - asl, max_gain_db));
}

template <class T>
NdArray<double> agc(const Signal<T>& y, long long sr, double target_dbfs, bool is_static, double speed_s,
                    double max_gain_db) {
    const SpeechActivity<T> m = speech_activity_(y, sr);
    const auto [asl, active] = active_level(m);
    if (active < 4) return y.template cast<double>();
    const T target = static_cast<T>(target_dbfs);
    const T g_db = clip_gain(target - asl, max_gain_db);
    NdArray<double> out(y.shape());
    if (is_static) {
        const T gain = std::pow(T(10), g_db / T(20));
        for (Index i = 0; i < y.size(); ++i) out[i] = static_cast<double>(y[i] * gain);
        return out;
    }
    const double a = std::exp(-static_cast<double>(m.frame) / (speed_s * static_cast<double>(sr)));
    const T a_t = static_cast<T>(a), b_t = static_cast<T>(1.0 - a);
    T acc = g_db;
    std::vector<double> gains(m.p.size());
    for (std::size_t t = 0; t < m.p.size(); ++t) {
        const T want = m.act[t] ? clip_gain(target - m.p[t], max_gain_db) : acc;
        acc = a_t * acc + b_t * want;
        gains[t] = static_cast<double>(acc);
    }
    for (Index i = 0; i < y.size(); ++i) {
        const std::size_t t = std::min(static_cast<std::size_t>(i / m.frame), gains.size() - 1);
        out[i] = static_cast<double>(y[i]) * std::pow(10.0, gains[t] / 20.0);
    }
    return out;
}

template <class T>
Signal<T> peak_limit(const Signal<T>& y, double ceiling_dbfs) {
    if (y.empty()) throw InvalidValueError("an empty signal has no peak to limit");
    T peak(0);
    for (Index i = 0; i < y.size(); ++i) {
        const T magnitude = std::abs(y[i]);
        if (std::isnan(magnitude) || magnitude > peak) peak = magnitude;
        if (std::isnan(peak)) break;
    }
    const double pk = static_cast<double>(peak) + 1e-20;
    const double lim = std::pow(10.0, ceiling_dbfs / 20.0);
    if (!(pk > lim)) return y;
    T factor = static_cast<T>(lim / pk);
    while (factor > T(0) && static_cast<double>(peak * factor) > lim) factor = std::nextafter(factor, T(0));
    Signal<T> out(y.shape());
    for (Index i = 0; i < y.size(); ++i) out[i] = y[i] * factor;
    return out;
}

template SpeechActivity<float> speech_activity_(const Signal<float>&, long long);
template SpeechActivity<double> speech_activity_(const Signal<double>&, long long);
template double agc_static_gain_db(const Signal<float>&, long long, double, double);
template double agc_static_gain_db(const Signal<double>&, long long, double, double);
template NdArray<double> agc(const Signal<float>&, long long, double, bool, double, double);
template NdArray<double> agc(const Signal<double>&, long long, double, bool, double, double);
template Signal<float> peak_limit(const Signal<float>&, double);
template Signal<double> peak_limit(const Signal<double>&, double);

}  // namespace kvr::calibrator
