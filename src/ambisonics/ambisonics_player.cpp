#include "ambisonics/ambisonics_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "ambisonics/ambisonics_player_internal.h"
#include "ambisonics/calibration.h"
#include "audio/audio_internal.h"
#include "common/errors.h"

namespace kvr::ambisonics {

using audio::internal::current_failure_text;
using audio::internal::stop_and_close;

// The live queue: a ring of rows (4 floats each) with a ring of block lengths, so that whole oldest blocks drop
// as the input's own blocks. Sized once, on the control thread; rows and boundaries are touched under lock_.
struct AmbisonicsPlayer::Live {
    static constexpr std::size_t CAPACITY = LIVE_MAX_BACKLOG + LIVE_BLOCK_LIMIT;
    std::vector<float> rows = std::vector<float>(CAPACITY * 4);
    std::vector<std::size_t> blocks = std::vector<std::size_t>(CAPACITY);  // a block holds at least one row
    std::size_t head = 0;                                                  // oldest row
    std::size_t n = 0;                                                     // rows queued (the ring's row count)
    std::size_t bhead = 0;                                                 // oldest block
    std::size_t bcount = 0;                                                // blocks queued
    bool primed = false;
    std::vector<float> staging = std::vector<float>(LIVE_BLOCK_LIMIT * 4);  // the input callback's own copy

    void clear() { head = n = bhead = bcount = 0, primed = false; }
    void drop_oldest() {
        const std::size_t k = blocks[bhead];
        head = (head + k) % CAPACITY;
        n -= k;
        bhead = (bhead + 1) % CAPACITY;
        --bcount;
    }
    void append(const float* src, std::size_t k) {
        std::size_t tail = (head + n) % CAPACITY;
        for (std::size_t done = 0; done < k;) {
            const std::size_t run = std::min(k - done, CAPACITY - tail);
            std::memcpy(rows.data() + tail * 4, src + done * 4, run * 4 * sizeof(float));
            done += run;
            tail = (tail + run) % CAPACITY;
        }
        blocks[(bhead + bcount) % CAPACITY] = k;
        ++bcount;
        n += k;
    }
    // Moves the oldest `k` rows (k <= the oldest block's length) into `dst`.
    void take(float* dst, std::size_t k) {
        for (std::size_t done = 0; done < k;) {
            const std::size_t run = std::min(k - done, CAPACITY - head);
            std::memcpy(dst + done * 4, rows.data() + head * 4, run * 4 * sizeof(float));
            done += run;
            head = (head + run) % CAPACITY;
        }
        n -= k;
        if (blocks[bhead] == k) {
            bhead = (bhead + 1) % CAPACITY;
            --bcount;
        } else {
            blocks[bhead] -= k;
        }
    }
};

AmbisonicsPlayer::AmbisonicsPlayer(audio::AudioBackend& backend, std::unique_ptr<ViewRenderer> renderer)
    : backend_(backend),
      renderer_(renderer ? std::move(renderer) : std::make_unique<ViewRenderer>()),
      block_(static_cast<std::size_t>(HOP) * 4),
      stereo_(static_cast<std::size_t>(HOP) * 2) {
    set_yaw(0.0);
}

AmbisonicsPlayer::~AmbisonicsPlayer() { close(); }

void AmbisonicsPlayer::set_yaw(double yaw) { set_orientation(yaw_matrix(yaw)); }

// The sequence lock without fences: every element is stored with release after the odd count, and loaded with
// acquire before the count is read again, so a reader that saw any element of a newer matrix sees the count move.
void AmbisonicsPlayer::set_orientation(const HeadMatrix& head) {
    const unsigned seq = head_seq_.load(std::memory_order_relaxed);
    head_seq_.store(seq + 1, std::memory_order_relaxed);
    for (std::size_t i = 0; i < 9; ++i) head_[i].store(head[i / 3][i % 3], std::memory_order_release);
    head_seq_.store(seq + 2, std::memory_order_release);
}

HeadMatrix AmbisonicsPlayer::read_head() const noexcept {
    HeadMatrix h{};
    for (;;) {
        const unsigned seq = head_seq_.load(std::memory_order_acquire);
        if (seq & 1u) continue;  // a store is under way on the control thread: a few nanoseconds
        for (std::size_t i = 0; i < 9; ++i) h[i / 3][i % 3] = head_[i].load(std::memory_order_acquire);
        if (head_seq_.load(std::memory_order_relaxed) == seq) return h;
    }
}

HeadMatrix AmbisonicsPlayer::orientation() const { return read_head(); }

void AmbisonicsPlayer::set_front_offset(double azimuth) { front_.store(azimuth); }

void AmbisonicsPlayer::set_render_mode(std::string_view mode) { renderer_->mode.store(render_mode_from_name(mode)); }

void AmbisonicsPlayer::set_gain_db(double db) { gain_.store(std::pow(10.0, db / 20.0)); }

void AmbisonicsPlayer::set_output_device(std::optional<int> device) {
    const bool was_open = is_playing();
    close_output();
    device_ = device;
    if (was_open) open_output();
}

void AmbisonicsPlayer::load(const CapsuleArray<float>& capsules) {
    if (capsules.columns != 3 && capsules.columns != 4)
        throw std::invalid_argument("capsule arrays must have 3 or 4 columns, not " + std::to_string(capsules.columns));
    // The copy and the live-Z test run before the lock, so the output is not held up for their length.
    const std::size_t rows = capsules.rows();
    std::optional<std::vector<float>> copy(std::in_place, rows * 4, 0.0f);
    if (capsules.columns == 4) {
        std::copy_n(capsules.values.begin(), rows * 4, copy->begin());
    } else {
        for (std::size_t r = 0; r < rows; ++r) std::copy_n(capsules.values.begin() + r * 3, 3, copy->begin() + r * 4);
    }
    const bool z = renderer_->has_z_calibration() && has_live_z(CapsuleArray<float>{*copy, 4});
    {
        std::lock_guard guard(lock_);
        src_.swap(copy);
        renderer_->use_z = z;
        pos_.store(0);
        finished_.store(false);
        renderer_->reset();
        ++resets_;
    }
    src_rows_ = static_cast<long long>(rows);
    // The previous array is freed here, on the control thread, outside the lock.
}

void AmbisonicsPlayer::seek(long long sample) {
    std::lock_guard guard(lock_);
    if (!src_) return;
    pos_.store(std::max(std::min(sample, src_rows_), 0LL));
    finished_.store(false);
    renderer_->reset();
    ++resets_;
}

bool AmbisonicsPlayer::play() {
    stop_live();
    {
        std::lock_guard guard(lock_);
        if (!src_) return false;
        if (pos_.load() >= src_rows_) {
            pos_.store(0);
            renderer_->reset();
            ++resets_;
        }
        finished_.store(false);
    }
    return open_output();
}

void AmbisonicsPlayer::pause() { close_output(); }

void AmbisonicsPlayer::close() {
    stop_live();
    close_output();
}

bool AmbisonicsPlayer::open_output() {
    close_output();
    error_.reset();
    if (!in_) clear_callback_error();  // no callback can be running now
    std::unique_ptr<audio::AudioStream> stream;
    try {
        const audio::StreamParameters params = audio::internal::output_parameters(backend_, device_, false);
        stream = backend_.open_output_stream(params, SAMPLE_RATE, HOP,
                                             [this](void* out, unsigned long frames, const audio::CallbackTime&) {
                                                 out_callback(static_cast<float*>(out), frames);
                                                 return audio::CallbackResult::Continue;
                                             });
        stream->start();
        out_ = std::move(stream);
        return true;
    } catch (...) {
        error_ = current_failure_text();
        stop_and_close(std::move(stream));
        return false;
    }
}

void AmbisonicsPlayer::close_output() {
    std::unique_ptr<audio::AudioStream> stream = std::move(out_);
    out_.reset();
    stop_and_close(std::move(stream));
}

void AmbisonicsPlayer::take_loaded(std::size_t rows) {
    float* dst = block_.data();
    if (!src_) {
        std::fill_n(dst, rows * 4, 0.0f);
        return;
    }
    const long long pos = pos_.load();
    const long long total = static_cast<long long>(src_->size() / 4);
    const std::size_t got = static_cast<std::size_t>(std::clamp(total - pos, 0LL, static_cast<long long>(rows)));
    std::copy_n(src_->data() + pos * 4, got * 4, dst);
    pos_.store(pos + static_cast<long long>(got));
    if (got < rows) {
        std::fill_n(dst + got * 4, (rows - got) * 4, 0.0f);
        finished_.store(true);
    }
}

void AmbisonicsPlayer::take_live(std::size_t rows) {
    float* dst = block_.data();
    Live& q = *q_;
    if (!q.primed) {
        if (q.n < static_cast<std::size_t>(LIVE_PRIME)) {
            std::fill_n(dst, rows * 4, 0.0f);
            return;
        }
        q.primed = true;
    }
    std::size_t need = rows;
    while (need > 0 && q.bcount > 0) {
        const std::size_t k = std::min(need, q.blocks[q.bhead]);
        q.take(dst + (rows - need) * 4, k);
        need -= k;
    }
    if (need > 0) {  // underrun: pad with silence and prime again
        std::fill_n(dst + (rows - need) * 4, need * 4, 0.0f);
        q.primed = false;
    }
}

void AmbisonicsPlayer::out_callback(float* out, unsigned long frames) noexcept {
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min<std::size_t>(HOP, frames - done);
        float* dst = out + done * 2;
        try {
            const HeadMatrix head = turn_about_up(read_head(), front_.load());
            {
                std::lock_guard guard(lock_);
                if (live_.load() && q_)
                    take_live(n);
                else
                    take_loaded(n);
                const std::span<const float> block(block_.data(), n * 4);
                if (render_hook_) render_hook_(render_hook_context_, head, block);
                renderer_->process(block, 4, head, std::span<float>(stereo_.data(), n * 2));
            }
            const double gain = gain_.load();
            for (std::size_t i = 0; i < n * 2; ++i)
                dst[i] = static_cast<float>(std::clamp(static_cast<double>(stereo_[i]) * gain, -1.0, 1.0));
        } catch (...) {
            std::fill_n(dst, n * 2, 0.0f);
            store_callback_error();
        }
        done += n;
    }
}

void AmbisonicsPlayer::in_callback(const float* in, unsigned long frames) noexcept {
    try {
        if (frames == 0 || !q_) return;
        // The copy out of the driver's buffer runs before the lock; a block longer than the queue keeps its
        // newest rows.
        const std::size_t skip = frames > static_cast<unsigned long>(LIVE_BLOCK_LIMIT) ? frames - LIVE_BLOCK_LIMIT : 0;
        const std::size_t k = frames - skip;
        const std::size_t channels = static_cast<std::size_t>(live_channels_);
        float* staging = q_->staging.data();
        for (std::size_t r = 0; r < k; ++r)
            for (std::size_t c = 0; c < 4; ++c)
                staging[r * 4 + c] = in[(skip + r) * channels + static_cast<std::size_t>(live_cols_[c])];
        std::lock_guard guard(lock_);
        Live& q = *q_;
        // Make room first: any block dropped here would be dropped by the backlog trim below anyway.
        while (q.bcount > 0 && q.n + k > Live::CAPACITY) q.drop_oldest();
        q.append(staging, k);
        while (q.n > static_cast<std::size_t>(LIVE_MAX_BACKLOG) && q.bcount > 1) q.drop_oldest();
    } catch (...) {
        store_callback_error();
    }
}

bool AmbisonicsPlayer::start_live(const InputChoice& choice) {
    stop_live();
    close_output();
    for (int column : choice.capsule_columns) {
        if (column < 0 || column >= choice.n_channels) {
            error_ = "InvalidValueError: capsule column " + std::to_string(column) + " is outside the " +
                     std::to_string(choice.n_channels) + " channels of the input";
            return false;
        }
    }
    clear_callback_error();
    if (!q_) q_ = std::make_unique<Live>();
    {
        std::lock_guard guard(lock_);
        q_->clear();
        live_cols_ = choice.capsule_columns;
        live_channels_ = choice.n_channels;
        renderer_->use_z = renderer_->has_z_calibration() && live_cols_.size() >= 4;
        live_.store(true);
        renderer_->reset();
        ++resets_;
    }
    std::unique_ptr<audio::AudioStream> stream;
    try {
        double latency = 0.0;
        for (const audio::DeviceInfo& d : backend_.devices())
            if (d.index == choice.device) latency = d.default_low_input_latency;
        const audio::StreamParameters params{choice.device, choice.n_channels, audio::SampleFormat::Float32, latency,
                                             nullptr};
        stream = backend_.open_input_stream(params, SAMPLE_RATE, 0,
                                            [this](const void* in, unsigned long frames, const audio::CallbackTime&) {
                                                in_callback(static_cast<const float*>(in), frames);
                                                return audio::CallbackResult::Continue;
                                            });
        stream->start();
        in_ = std::move(stream);
    } catch (...) {
        error_ = current_failure_text();
        stop_and_close(std::move(stream));
        live_.store(false);
        return false;
    }
    if (!open_output()) {
        const std::optional<std::string> kept = error_;
        stop_live();
        error_ = kept;
        return false;
    }
    return true;
}

void AmbisonicsPlayer::stop_live() {
    if (in_) stop_and_close(std::move(in_));
    in_.reset();
    if (live_.load()) {
        close_output();
        live_.store(false);
    }
}

void AmbisonicsPlayer::store_callback_error() noexcept {
    if (cb_error_busy_.exchange(true)) return;  // the first failure is kept
    std::string text;
    try {
        text = current_failure_text();
    } catch (...) {
        text.clear();
    }
    const std::size_t n = std::min(text.size(), cb_error_.size() - 1);
    std::memcpy(cb_error_.data(), text.data(), n);
    cb_error_[n] = '\0';
    cb_error_ready_.store(true, std::memory_order_release);
}

void AmbisonicsPlayer::clear_callback_error() {
    cb_error_ready_.store(false);
    cb_error_busy_.store(false);
}

std::optional<std::string> AmbisonicsPlayer::callback_error() const {
    if (!cb_error_ready_.load(std::memory_order_acquire)) return std::nullopt;
    return std::string(cb_error_.data());
}

namespace internal {

void PlayerAccess::set_render_hook(AmbisonicsPlayer& p, RenderHook hook, void* context) {
    std::lock_guard guard(p.lock_);
    p.render_hook_ = hook;
    p.render_hook_context_ = context;
}

int PlayerAccess::resets(AmbisonicsPlayer& p) {
    std::lock_guard guard(p.lock_);
    return p.resets_;
}

std::size_t PlayerAccess::ring_n(AmbisonicsPlayer& p) {
    std::lock_guard guard(p.lock_);
    return p.q_ ? p.q_->n : 0;
}

std::size_t PlayerAccess::ring_blocks(AmbisonicsPlayer& p) {
    std::lock_guard guard(p.lock_);
    return p.q_ ? p.q_->bcount : 0;
}

bool PlayerAccess::primed(AmbisonicsPlayer& p) {
    std::lock_guard guard(p.lock_);
    return p.q_ && p.q_->primed;
}

void PlayerAccess::output_callback(AmbisonicsPlayer& p, float* out, unsigned long frames) {
    p.out_callback(out, frames);
}

void PlayerAccess::input_callback(AmbisonicsPlayer& p, const float* in, unsigned long frames) {
    p.in_callback(in, frames);
}

}  // namespace internal

}  // namespace kvr::ambisonics
