#pragma once
// One buffer of zeros kept ready for the next render's output. A render's output is as long as the recording's
// section and is written within a fraction of a second; fresh memory of that size takes about as long again to
// be made present by the system, and on a busy machine far longer. A render that finds a buffer here that fits
// its output writes straight into it instead. The buffer-release worker fills it (with a render output it drops,
// zeroed, or with fresh zeros) and empties it; render jobs take it.
//
// Threads: any thread; each call holds a short lock and never touches the samples under it (the buffer moves in
// and out whole).
#include <cstddef>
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

private:
    mutable std::mutex mutex_;
    std::vector<float> zeros_;  // guarded by mutex_
};

}  // namespace kvr::gui
