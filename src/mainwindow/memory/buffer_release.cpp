// The worker that drops large buffers for the GUI thread.
#include "mainwindow/memory/buffer_release.h"

#include <algorithm>
#include <atomic>
#include <span>
#include <utility>

#include "common/diagnostics.h"
#include "common/thread_priority.h"
#include "mainwindow/memory/sample_pages.h"
#include "mainwindow/memory/sample_pages_internal.h"

namespace kvr::gui {

namespace {

// A render started while the reserve was being filled: the filling stops.
struct RenderStarted {};

// Samples zeroed per stretch of a recycled output, between two looks at whether a render started.
constexpr std::size_t ZEROED_STRETCH = (std::size_t{8} << 20) / sizeof(float);

}  // namespace

BufferRelease::BufferRelease(std::chrono::milliseconds free_memory_delay)
    : free_memory_delay_(free_memory_delay), worker_([this](std::stop_token stop) { run(std::move(stop)); }) {
    // The last render's end wakes the worker for a filling it left (the lock orders the wake after its look).
    reserve_->set_idle_hook([this] {
        { const std::lock_guard lock(mutex_); }
        wake_.notify_one();
    });
}

BufferRelease::~BufferRelease() {
    reserve_->set_idle_hook({});  // jobs may hold the reserve beyond this object
    worker_.request_stop();
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void BufferRelease::release(std::shared_ptr<const void> holder) {
    if (!holder) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(holder), {}});
    }
    wake_.notify_one();
}

void BufferRelease::release(std::shared_ptr<const dsp::AudioBlock> buffer) {
    if (!buffer) return;
    const dsp::AudioBlock* const held = buffer.get();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(buffer), held});
    }
    wake_.notify_one();
}

void BufferRelease::return_free_memory() {
    {
        std::lock_guard lock(mutex_);
        free_memory_asked_ = true;
        free_due_ = std::chrono::steady_clock::now() + free_memory_delay_;
    }
    wake_.notify_one();
}

void BufferRelease::prepare_reserve(std::size_t samples) {
    if (samples > OutputReserve::LIMIT_SAMPLES) samples = 0;
    {
        std::lock_guard lock(mutex_);
        if (samples == 0 && reserve_wanted_ == 0) return;
        reserve_wanted_ = samples;
        reserve_due_ = true;
    }
    wake_.notify_one();
}

void BufferRelease::drop_reserve() { prepare_reserve(0); }

std::size_t BufferRelease::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + dropping_ + (free_memory_asked_ || returning_free_ ? 1 : 0) +
           (reserve_due_ || tending_reserve_ ? 1 : 0) + (holding_spare_ ? 1 : 0);
}

bool BufferRelease::zeroed_into_reserve(std::vector<float>& samples) {
    for (auto at = samples.begin(); at != samples.end();) {
        if (reserve_->rendering()) return false;
        const auto end = samples.end() - at > static_cast<std::ptrdiff_t>(ZEROED_STRETCH)
                             ? at + static_cast<std::ptrdiff_t>(ZEROED_STRETCH)
                             : samples.end();
        std::fill(at, end, 0.0f);
        at = end;
    }
    free_samples(reserve_->keep(std::move(samples)));
    return true;
}

bool BufferRelease::reserve_wants(std::size_t samples) const {
    std::size_t wanted = 0;
    {
        std::lock_guard lock(mutex_);
        wanted = reserve_wanted_;
    }
    return OutputReserve::fits(samples, wanted) && !OutputReserve::fits(reserve_->held(), wanted);
}

bool BufferRelease::recycled(Handed& handed) {
    if (reserve_->rendering() || !reserve_wants(handed.buffer->data.size())) return false;
    // The last holder's: nobody reads the samples any more, and the block was not made const (release's rule).
    std::vector<float> zeros = std::move(const_cast<dsp::AudioBlock*>(handed.buffer)->data);
    if (!zeroed_into_reserve(zeros)) keep_aside(std::move(zeros));  // a render started: zeroed once it ended
    return true;
}

bool BufferRelease::kept_aside(Handed& handed) {
    if (!spare_.empty() || !reserve_->rendering()) return false;
    // Only in place of the reserve a render took: one still held, or one of another length, is let go of as before.
    if (!reserve_wants(handed.buffer->data.size())) return false;
    keep_aside(std::move(const_cast<dsp::AudioBlock*>(handed.buffer)->data));  // as in recycled
    return true;
}

void BufferRelease::keep_aside(std::vector<float> samples) {
    if (!spare_.empty()) return free_samples(std::move(samples));  // one is enough for the reserve
    spare_ = std::move(samples);
    std::lock_guard lock(mutex_);
    holding_spare_ = true;
}

void BufferRelease::settle_spare() {
    if (spare_.empty() || reserve_->rendering()) return;
    std::vector<float> samples = std::move(spare_);
    spare_ = {};
    if (!reserve_wants(samples.size()))
        free_samples(std::move(samples));
    else if (!zeroed_into_reserve(samples))
        spare_ = std::move(samples);  // a render started again: zeroed (from its first sample) once it ended
    std::lock_guard lock(mutex_);
    holding_spare_ = !spare_.empty();
}

bool BufferRelease::reserve_ready() const { return reserve_due_ && (reserve_wanted_ == 0 || !reserve_->rendering()); }

void BufferRelease::tend_reserve() {
    std::size_t wanted = 0;
    {
        std::lock_guard lock(mutex_);
        if (!reserve_ready()) return;
        reserve_due_ = false;
        tending_reserve_ = true;
        wanted = reserve_wanted_;
    }
    try {
        if (wanted == 0) {
            free_samples(reserve_->take_all());
        } else if (!OutputReserve::fits(reserve_->held(), wanted)) {
            // Asked for another length meanwhile: tended again on the next turn.
            std::vector<float> zeros;
            try {
                zeroed_samples(zeros, wanted, [this](std::size_t) {
                    if (reserve_->rendering()) throw RenderStarted{};
                });
            } catch (const RenderStarted&) {
                free_samples(std::move(zeros));
                std::lock_guard lock(mutex_);
                reserve_due_ = true;  // again once the last render ended, unless asked otherwise meanwhile
                tending_reserve_ = false;
                return;
            }
            free_samples(reserve_->keep(std::move(zeros)));
        }
    } catch (...) {
        diagnostic("[memory] the output reserve could not be made");
    }
    std::lock_guard lock(mutex_);
    tending_reserve_ = false;
}

std::size_t BufferRelease::returned_in_stretches() const {
    std::lock_guard lock(mutex_);
    return in_stretches_;
}

void BufferRelease::run(std::stop_token stop) {
    thread_priority::lower_for_worker();
    for (;;) {
        std::vector<Handed> taken;
        {
            std::unique_lock lock(mutex_);
            // Free memory goes back only while no render runs, as the reserve is filled.
            const auto returnable = [this] { return free_memory_asked_ && !reserve_->rendering(); };
            const auto due = [&] { return returnable() && std::chrono::steady_clock::now() >= free_due_; };
            // Until something is handed, the reserve is to be tended or the ask falls due (a later ask moves it
            // on, and a render under way puts it off until it ends); stopped, at once.
            // A buffer kept aside while a render ran is settled once none runs.
            const auto spare_due = [this] { return holding_spare_ && !reserve_->rendering(); };
            while (queue_.empty() && !reserve_ready() && !due() && !spare_due() && !stop.stop_requested()) {
                if (returnable())
                    wake_.wait_until(lock, stop, free_due_,
                                     [&] { return !queue_.empty() || reserve_ready() || spare_due(); });
                else
                    wake_.wait(lock, stop,
                               [&] { return !queue_.empty() || returnable() || reserve_ready() || spare_due(); });
            }
            // Stopped with nothing left to do: the reserve (and a buffer kept aside) goes with the object.
            if (queue_.empty() && !free_memory_asked_ && (stop.stop_requested() || (!reserve_due_ && !spare_due())))
                return;
            taken.swap(queue_);
            dropping_ = taken.size();
        }
        std::size_t stretched = 0;
        try {
            for (Handed& handed : taken) {
                // Only as the last holder: nobody else reads or changes the buffer, nor takes a holder of it, any
                // more (what the others did before they let go happens before, through the fence).
                if (handed.buffer && handed.holder.use_count() == 1) {
                    std::atomic_thread_fence(std::memory_order_acquire);
                    if (!stop.stop_requested() && (recycled(handed) || kept_aside(handed))) {
                        handed.holder.reset();
                        continue;
                    }
                    const std::span<const float> samples(handed.buffer->data);
                    if (samples.size_bytes() >= STRETCHED_BYTES) {
                        return_pages(samples);
                        ++stretched;
                    }
                }
                handed.holder.reset();  // the buffer whose last holder this was is freed here
            }
        } catch (...) {
            diagnostic("[memory] releasing a buffer failed");
        }
        if (!stop.stop_requested()) {
            settle_spare();
            tend_reserve();
        }
        bool return_free = false;
        {
            std::lock_guard lock(mutex_);
            dropping_ = 0;
            in_stretches_ += stretched;
            // Only once nothing more is queued: what those drops free goes back with the rest.
            return_free =
                free_memory_asked_ && queue_.empty() &&
                (stop.stop_requested() || (std::chrono::steady_clock::now() >= free_due_ && !reserve_->rendering()));
            if (return_free) {
                free_memory_asked_ = false;
                returning_free_ = true;
            }
        }
        if (!return_free) continue;
        trim_heaps();
        std::lock_guard lock(mutex_);
        returning_free_ = false;
    }
}

}  // namespace kvr::gui
