#include "audio/monotonic_clock.h"

#include <chrono>

namespace kvr::audio {

double SteadyClock::now_s() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ManualClock::advance(double dt_s) {
    double t = now_.load();
    while (!now_.compare_exchange_weak(t, t + dt_s)) {}
}

MonotonicClock& steady_clock() {
    static SteadyClock clock;
    return clock;
}

}  // namespace kvr::audio
