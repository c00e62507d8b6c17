#pragma once
// The process's monotonic clock in seconds, injectable: live audio dates captures, arms watchdogs and
// activates monitors on it; tests hand in a ManualClock. Any thread may read either clock.
#include <atomic>

namespace kvr::audio {

class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual double now_s() const = 0;
};

// std::chrono::steady_clock.
class SteadyClock final : public MonotonicClock {
public:
    double now_s() const override;
};

// A clock that moves only when told to.
class ManualClock final : public MonotonicClock {
public:
    explicit ManualClock(double start_s = 0.0) : now_(start_s) {}
    double now_s() const override { return now_.load(); }
    void set(double t_s) { now_.store(t_s); }
    void advance(double dt_s);

private:
    std::atomic<double> now_;
};

// The process's steady clock.
MonotonicClock& steady_clock();

}  // namespace kvr::audio
