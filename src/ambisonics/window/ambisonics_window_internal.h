#pragma once
// Private helpers of the Ambisonics window, reachable from its tests.
#include <QObject>
#include <QString>

#include <map>
#include <set>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ambisonics/ambisonics.h"
#include "common/failure_hooks.h"

namespace kvr::ambisonics_window {

// A slot body that reports what it throws through the failure hooks instead of letting it reach Qt. Callable
// with exactly the arguments the wrapped body takes, so Qt's connect counts them.
template <class F>
struct Guarded {
    const char* name;
    F f;
    template <class... A>
    auto operator()(A&&... a) const noexcept -> decltype(std::declval<const F&>()(std::forward<A>(a)...), void()) {
        try {
            f(std::forward<A>(a)...);
        } catch (...) {
            failure_hooks::report_unraisable("Exception in Ambisonics window handler", name);
        }
    }
};
template <class F>
Guarded<F> guarded(QObject* /*owner*/, const char* name, F f) {
    return {name, std::move(f)};
}

// Rows [start, end) of the track's capsules, limited to the rows it holds.
ambisonics::CapsuleArray<float> _rows_of(const ambisonics::AmbisonicsTrack& track, long long start, long long end);

using Spans = std::map<std::string, std::pair<std::vector<long long>, std::vector<long long>>>;

// The schedule of the sources SOURCE_STYLE knows: per name, starts ascending and the matching ends.
Spans _build_spans(const std::optional<ambisonics::AmbisonicsTrack>& track);

// Whether a source with these spans plays at sample t (some span with start <= t < end).
bool _plays_at(const std::vector<long long>& starts, const std::vector<long long>& ends, long long t);

// The heading read-out of (pan, tilt, roll) in degrees.
QString _heading_text(double pan, double tilt, double roll);

// The legend's rich text for the scheduled sources, `lit` the playing ones.
QString _legend_html(const Spans& spans, const std::set<std::string>& lit);

}  // namespace kvr::ambisonics_window
