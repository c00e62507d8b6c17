#pragma once
// One buffer of zeros kept ready for the next render's output. A render's output is as long as the recording's
// section and is written within a fraction of a second; fresh memory of that size takes about as long again to
// be made present by the system, and on a busy machine far longer. A render that finds a buffer here that fits
// its output writes straight into it instead. The buffer-release worker fills it (with a render output it drops,
// zeroed, or with fresh zeros) and empties it; render jobs take it. Filling it is work of its own (zeroing an
// output's worth of memory, or making it present), so it is done only while no render runs: each render job
// counts itself here for its whole run, and the worker leaves the filling, or stops it, while any is counted.
//
// Threads: any thread; each call holds a short lock and never touches the samples under it (the buffer moves in
// and out whole). The idle hook is called on the thread whose render ended last, under a lock of its own.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kvr::gui {

class OutputReserve {
public:
    // The largest buffer kept: 256 MiB, the mono output of about 23 minutes at 48 kHz. Longer outputs are
    // made as before, rather than hold that much more memory while nothing renders.
    static constexpr std::size_t LIMIT_SAMPLES = (std::size_t{256} << 20) / sizeof(float);

    // Whether a buffer of `size` samples serves an output of `n`: at least as long, and at most a sixteenth
    // longer (the rest stays with the output until it is freed). Never for an empty output.
    static bool fits(std::size_t size, std::size_t n) { return n > 0 && size >= n && size - n <= n / 16; }

    // The buffer held, as `n` zeros, when it fits `n`; else an empty vector, and the reserve keeps what it holds.
    std::vector<float> take(std::size_t n);
    // Holds `zeros` (every sample zero), and gives back what it held before (empty when nothing).
    std::vector<float> keep(std::vector<float> zeros);
    // What it holds, leaving it empty.
    std::vector<float> take_all();
    // Samples of the buffer held (0: none).
    std::size_t held() const;

    // A render under way, counted from its making until its destruction.
    class Rendering {
    public:
        explicit Rendering(std::shared_ptr<OutputReserve> reserve);
        ~Rendering();
        Rendering(const Rendering&) = delete;
        Rendering& operator=(const Rendering&) = delete;

    private:
        std::shared_ptr<OutputReserve> reserve_;
    };
    // Whether any render is counted now.
    bool rendering() const { return renders_.load(std::memory_order_acquire) > 0; }
    // Called each time the last render counted ends (empty: nothing); the hook must not wait.
    void set_idle_hook(std::function<void()> hook);

private:
    mutable std::mutex mutex_;
    std::vector<float> zeros_;  // guarded by mutex_
    std::atomic<int> renders_{0};
    std::mutex hook_mutex_;
    std::function<void()> idle_hook_;  // guarded by hook_mutex_
};

}  // namespace kvr::gui
