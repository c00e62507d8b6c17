// The render job's thread: the console program's chunk loop, posting each chunk on the result queue.
#include "mainwindow/render/render_job.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>

#include "audio/live_monitor.h"
#include "common/cpu_state.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/thread_priority.h"
#include "mainwindow/memory/sample_pages.h"
#include "mainwindow/render/display_prep.h"
#include "mainwindow/render/render_cache.h"
#include "mainwindow/render/render_cache_internal.h"
#include "mainwindow/render/render_job_internal.h"
#include "pipeline/offline_driver.h"

namespace kvr::gui {

namespace detail {

std::int64_t chunk_samples_for(double seconds, int sample_rate) {
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(seconds * static_cast<double>(sample_rate)));
}

dsp::AudioBlock with_echo_ref_column(const dsp::AudioView& rows, const std::vector<float>* echo_ref,
                                     std::int64_t first) {
    const std::size_t in_ch = rows.one_d ? 1 : rows.channels;
    const std::size_t out_ch = in_ch + 1;
    dsp::AudioBlock block{std::vector<float>(rows.frames * out_ch, 0.0f), out_ch, false};
    const auto ref_len = echo_ref ? static_cast<std::int64_t>(echo_ref->size()) : 0;
    for (std::size_t f = 0; f < rows.frames; ++f) {
        std::copy_n(rows.data + f * in_ch, in_ch, block.data.begin() + static_cast<std::ptrdiff_t>(f * out_ch));
        const std::int64_t at = first + static_cast<std::int64_t>(f);
        if (at >= 0 && at < ref_len) block.data[f * out_ch + in_ch] = (*echo_ref)[static_cast<std::size_t>(at)];
    }
    return block;
}

ChunkHandoff::ChunkHandoff(Post post, std::function<void()> prelude, Ahead ahead)
    : post_(std::move(post)), prelude_(std::move(prelude)), ahead_(std::move(ahead)), prelude_done_(!prelude_) {
    thread_ = std::thread([this] { run(); });
    if (!prelude_) return;
    try {
        prelude_thread_ = std::thread([this] { run_prelude(); });
    } catch (...) {
        {
            std::lock_guard lock(mutex_);
            prelude_done_ = true;  // nothing was handed yet: the thread just ends
            closing_ = true;
        }
        cv_.notify_all();
        thread_.join();
        throw;
    }
}

ChunkHandoff::~ChunkHandoff() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    cv_.notify_all();
    thread_.join();  // it ends once the prelude has returned
    if (prelude_thread_.joinable()) prelude_thread_.join();
}

void ChunkHandoff::hand(std::int64_t out_start, int idx, dsp::AudioBlock data, std::optional<std::size_t> placed) {
    std::unique_lock lock(mutex_);
    const std::size_t bytes = data.data.size() * sizeof(float);
    cv_.wait(lock, [&] {
        return bytes == 0 || items_.size() < DEPTH || failure_ ||
               (!prelude_done_ && waiting_bytes_ + bytes <= PRELUDE_BYTES);
    });
    if (failure_) std::rethrow_exception(failure_);
    waiting_bytes_ += bytes;
    items_.push_back(Item{out_start, idx, std::move(data), placed});
    lock.unlock();
    cv_.notify_all();
}

void ChunkHandoff::drain() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return (prelude_done_ && items_.empty() && !busy_) || failure_; });
    if (failure_) std::rethrow_exception(failure_);
}

bool ChunkHandoff::prelude_done() {
    std::lock_guard lock(mutex_);
    return prelude_done_;
}

void ChunkHandoff::run_prelude() noexcept {
    cpu_state::clear_upper_vector_state();  // started from the job's thread: its register state
    std::exception_ptr failed;
    try {
        prelude_();
    } catch (...) {
        failed = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        prelude_done_ = true;
        if (failed && !failure_) failure_ = failed;
    }
    cv_.notify_all();
}

void ChunkHandoff::run() noexcept {
    cpu_state::clear_upper_vector_state();  // started from the job's thread: its register state
    std::unique_lock lock(mutex_);
    const auto can_do_ahead = [this] { return ahead_ && !ahead_stopped_ && !failure_ && done_ahead_ < items_.size(); };
    for (;;) {
        cv_.wait(lock, [&] { return prelude_done_ ? !items_.empty() || closing_ : can_do_ahead(); });
        if (!prelude_done_) {
            // Before the prelude returns: what of the next chunk's post can be done now. The item stays in the
            // queue, touched by this thread only (a deque keeps its elements where they are as more are handed).
            Item& next = items_[done_ahead_];
            busy_ = true;
            lock.unlock();
            std::exception_ptr failed;
            bool done = false;
            try {
                done = ahead_(next.out_start, next.data, next.placed);
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
            busy_ = false;
            if (done) ++done_ahead_;
            ahead_stopped_ = ahead_stopped_ || !done;
            if (failed && !failure_) failure_ = failed;
            cv_.notify_all();
            continue;
        }
        if (items_.empty()) return;
        Item item = std::move(items_.front());
        items_.pop_front();
        if (done_ahead_ > 0) --done_ahead_;
        waiting_bytes_ -= item.data.data.size() * sizeof(float);
        const bool drop = static_cast<bool>(failure_);
        busy_ = true;
        lock.unlock();
        cv_.notify_all();  // room for one more
        std::exception_ptr failed;
        if (!drop) {
            try {
                post_(item.out_start, item.idx, std::move(item.data), item.placed);
            } catch (...) {
                failed = std::current_exception();
            }
        }
        item = Item{};  // the chunk's samples are freed outside the lock
        lock.lock();
        busy_ = false;
        if (failed && !failure_) failure_ = failed;
        cv_.notify_all();
    }
}

}  // namespace detail

// ---- MonitorFeed ------------------------------------------------------------------------------------------

void MonitorFeed::set_monitored(std::optional<int> proc_id) { monitored_.store(proc_id.value_or(NONE)); }

std::optional<int> MonitorFeed::monitored() const {
    const int id = monitored_.load();
    return id == NONE ? std::nullopt : std::optional<int>(id);
}

bool MonitorFeed::feed_for(int proc_id, const dsp::AudioView& samples) {
    if (monitored_.load() != proc_id) return false;
    std::lock_guard lock(feed_mutex_);
    if (!monitor_ || !monitor_->is_active()) return false;
    monitor_->feed(samples);
    return true;
}

void MonitorFeed::detach() {
    std::lock_guard lock(feed_mutex_);
    monitor_ = nullptr;
}

// ---- the worker ---------------------------------------------------------------------------------------------

namespace {

std::atomic<std::uint64_t> last_job_id{0};

// Frames of the section that lie inside the samples the job holds (a section is never read past the buffer).
std::int64_t section_frames(const RenderJobSpec& spec) {
    if (!spec.audio || spec.section_start < 0) return 0;
    const std::int64_t end = std::min(spec.section_end, spec.audio->frames());
    return std::max<std::int64_t>(0, end - spec.section_start);
}

// The body of one job's thread. Everything it reads besides its configuration is an atomic of the record, the filing,
// the stop token or the clock.
class Worker {
public:
    Worker(RenderJobSpec spec, std::vector<float> reserved, std::uint64_t id, std::stop_token stop)
        : spec_(std::move(spec)),
          reserved_(std::move(reserved)),
          id_(id),
          stop_(std::move(stop)),
          clock_(spec_.clock ? *spec_.clock : audio::steady_clock()),
          n_total_(section_frames(spec_)),
          chunk_samples_(
              detail::chunk_samples_for(spec_.live_at_start ? LIVE_CHUNK_SECONDS : CHUNK_SECONDS, spec_.sample_rate)),
          n1_estimate_(static_cast<int>(std::max<std::int64_t>(1, n_total_ / chunk_samples_))),
          cal_wait_limit_(clock_.now_s() + CAL_WAIT_SECONDS) {
        if (n_total_ > 0) {
            const auto channels = static_cast<std::size_t>(spec_.audio->channels());
            section_ = {spec_.audio->data() + static_cast<std::size_t>(spec_.section_start) * channels,
                        static_cast<std::size_t>(n_total_), channels, false};
        }
    }

    // Zeros taken from the reserve and left unused (the job ended before its output) go back to it.
    ~Worker() {
        if (!reserved_.empty() && spec_.reserve) static_cast<void>(spec_.reserve->keep(std::move(reserved_)));
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void run() noexcept;

private:
    enum class Step { wait, chunk, input_used_up };
    struct Bounds {
        Step step;
        std::int64_t end = 0;
    };

    void loop(std::unique_ptr<processors::SourceStream>& source);
    bool stopped() const { return stop_.stop_requested() || !filed(); }
    bool filed() const { return spec_.filing && spec_.filing->filed(); }
    // Frames of the section the capture thread has published, within the samples this job holds.
    std::int64_t captured() const {
        const std::int64_t n = spec_.record->loaded_samples.load(std::memory_order_acquire) - spec_.section_start;
        return std::clamp<std::int64_t>(n, 0, n_total_);
    }
    bool take_live() const { return spec_.record->live.load(std::memory_order_acquire); }
    Bounds bounds(std::int64_t start) const;
    bool waiting_for_calibration() const;
    // The wait for the calibration ran out with the take still pending.
    bool calibration_overdue() const;
    bool trimmed() const {
        return spec_.append_echo_ref && spec_.record->echo_cal_epoch.load(std::memory_order_acquire) != spec_.cal_epoch;
    }
    std::size_t output_samples() const { return static_cast<std::size_t>(spec_.n_out_cap) * output_->channels; }
    // The zeroed output buffer of a job that writes it, and its display's assembly. Its pages are faulted in
    // beside the render (on the handoff's thread): the system may have to compact memory for the first huge
    // pages a process asks for, which takes far longer than a chunk's render, and beside a loaded machine each
    // stretch also waits for a processor. The rows zeroed so far are counted out as they come, so that the
    // render writes into them meanwhile instead of into blocks of its own.
    // The zeroed rows are told to whoever waits for them; a failure tells -1 (no rows will come).
    void make_output() {
        try {
            zeroed_samples(output_->data, output_samples(), [this](std::size_t samples) {
                zeroed_frames_.store(static_cast<std::int64_t>(samples / output_->channels), std::memory_order_release);
                zeroed_frames_.notify_all();
            });
        } catch (...) {
            zeroed_frames_.store(-1, std::memory_order_release);
            zeroed_frames_.notify_all();
            throw;
        }
    }
    // On the handoff's thread, while the output is still being made: a chunk placed in its rows (a block of the
    // buffer's shape once its rows are zeroed, waited for) and their summaries, so that its post later has only
    // its message to send. False for a chunk the post must place as it would (another shape, no buffer).
    bool place_ahead(std::int64_t out_start, dsp::AudioBlock& data, std::optional<std::size_t>& placed);
    // Whether a chunk of `data`'s shape goes into the output buffer (one of another shape is left to the GUI thread).
    bool fits_output(const dsp::AudioBlock& data) const {
        const std::size_t width = data.one_d ? 1 : data.channels;
        return output_->channels == width && output_->one_d == data.one_d && data.channels == output_->channels;
    }
    // Of `frames` from `out_start`, those that land in the output (none past its cap).
    std::int64_t frames_taken(std::int64_t out_start, std::size_t frames) const {
        return std::clamp<std::int64_t>(static_cast<std::int64_t>(frames), 0,
                                        std::max<std::int64_t>(0, spec_.n_out_cap - out_start));
    }
    // A chunk's output: in `block`, or (`placed`) that many frames written into the output buffer from the
    // chunk's first output frame, `block` then holding none, only the buffer's shape.
    struct Rendered {
        dsp::AudioBlock block;
        std::optional<std::size_t> placed;
        std::size_t frames() const { return placed ? *placed : block.frames(); }
    };
    // The output frames [0, end) that may be written now: all once the buffer is made (by the prelude, or before
    // the loop without one), those zeroed so far while the prelude runs; none for a job that does not write there.
    std::int64_t room_end(std::optional<detail::ChunkHandoff>& handoff) const;
    // The chunk written into the output's rows from out_start where it fits before `room_end`, else in a block.
    Rendered process(processors::SourceStream& source, std::int64_t start, std::int64_t end, std::int64_t out_start,
                     std::int64_t room_end);
    // The source's flush after a chunk: placed after the chunk's frames where they went into the buffer.
    Rendered with_flush(Rendered out, std::int64_t out_start, dsp::AudioBlock tail);
    void feed_monitor(const dsp::AudioBlock& out);
    void pause() const;
    void post_chunk(std::int64_t out_start, int idx, Rendered out, bool is_last);
    void finish(std::unique_ptr<processors::SourceStream>& source, std::int64_t out_start, int idx, Rendered out);
    template <typename Message>
    void post_failure(const std::string& msg, std::exception_ptr error = nullptr) noexcept;

    const RenderJobSpec spec_;
    // The reserve's zeros, taken when the job was made (none: the output is made here); the loop uses them.
    std::vector<float> reserved_;
    const std::uint64_t id_;
    const std::stop_token stop_;
    const audio::MonotonicClock& clock_;
    const std::int64_t n_total_;
    const std::int64_t chunk_samples_;
    const int n1_estimate_;
    const double cal_wait_limit_;
    dsp::AudioView section_;
    // The output buffer, handed over with the first message. A job that is not following a take writes its
    // chunks into it itself (`writes_output_`; the GUI thread reads rows only once a message said they are
    // written) and assembles their display as they come; a live job leaves the filling to the GUI thread.
    std::shared_ptr<dsp::AudioBlock> output_;
    bool output_posted_ = false;
    bool writes_output_ = false;
    // The job's thread only: its chunks may be written straight into the output (a job that writes its output and
    // feeds the section as it is), into the rows already zeroed while the buffer is made.
    bool into_output_ = false;
    bool output_made_ = false;
    // The output's first row, fixed once its room is reserved (before the prelude starts): the job's thread
    // writes rows through it while the prelude zeroes the rows after them.
    float* rows_ = nullptr;
    // Frames of the output the prelude has zeroed (written there, read by the job's thread).
    std::atomic<std::int64_t> zeroed_frames_{0};
    std::optional<DisplayAssembly> assembly_;
};

void close_quietly(std::unique_ptr<processors::SourceStream>& source) noexcept {
    if (!source) return;
    try {
        source->close();
    } catch (...) {
        // An abandoned or failed job reports nothing more about its stream.
    }
    source.reset();
}

void Worker::run() noexcept {
    std::unique_ptr<processors::SourceStream> source;
    try {
        // Inside the guarded region: a failing factory (or the parameter set-up it does) posts "error".
        source = spec_.factory();
        if (!source) throw InvalidValueError("the mode made no source stream");
        if (spec_.n_out_cap > 0) {
            output_ = std::make_shared<dsp::AudioBlock>();
            output_->channels = std::max<std::size_t>(spec_.out_channels, 1);
            output_->one_d = spec_.out_one_d;
            writes_output_ = !spec_.live_at_start;
            into_output_ = writes_output_ && !spec_.append_echo_ref;
            // A live job's buffer is the GUI thread's to fill from the first message; a job that writes its
            // output makes it beside its first chunks (make_output).
            if (!writes_output_) zeroed_samples(output_->data, output_samples());
        }
        loop(source);
    } catch (const processors::AlgoInputError& e) {
        close_quietly(source);
        post_failure<InputErrorMsg>(e.what());
    } catch (const std::exception& e) {
        close_quietly(source);
        post_failure<ProcessingErrorMsg>(e.what(), std::current_exception());
    } catch (...) {
        close_quietly(source);
        post_failure<ProcessingErrorMsg>("unknown error", std::current_exception());
    }
}

void Worker::loop(std::unique_ptr<processors::SourceStream>& source) {
    std::int64_t start = 0;
    std::int64_t out_start = 0;
    int idx = 0;
    // A job that writes its output places and posts its chunks beside the render (its last one itself, once
    // the others are out); without a thread for that, it does so in turn.
    std::optional<detail::ChunkHandoff> handoff;
    if (into_output_ && !stopped()) {
        // The stream opens before the prelude makes the output's pages present: opening grows the plugin's memory,
        // which waits while pages are being made present.
        const Bounds first = bounds(0);
        if (first.step == Step::chunk)
            source->open_for(section_.rows(0, static_cast<std::size_t>(first.end)), spec_.sample_rate);
    }
    // A buffer of zeros from the reserve, when one fitted: the output is made already, and the first chunk goes
    // straight into it.
    std::vector<float> reserved;
    if (into_output_ && reserved_.size() == output_samples()) reserved = std::move(reserved_);
    const bool from_reserve = !reserved.empty();
    // Else the output and its handoff come once the first chunk has rendered: rendering it starts the stream's
    // own threads, and a thread started (like any other change to the process's memory map) while the prelude
    // makes the output's pages present waits until the page being made is present. That chunk goes into a block
    // of its own and is placed as the others are.
    bool output_started = !writes_output_;
    const auto start_output = [&] {
        if (output_started) return;
        output_started = true;
        if (from_reserve) {
            output_->data = std::move(reserved);
            output_made_ = true;
        } else {
            reserved_samples(output_->data, output_samples());
        }
        rows_ = output_->data.data();
        // Over the rows the output will hold: its summaries grow while its later rows are still being zeroed.
        assembly_.emplace(output_, static_cast<std::size_t>(spec_.n_out_cap), spec_.display_gains_db,
                          spec_.auto_normalize);
        try {
            // Each chunk is handed once it passed the checks that come before a post. The output's pages are
            // touched on the prelude's thread while the next chunks render, and the summaries of those written
            // into it are made meanwhile on the handoff's.
            handoff.emplace(
                [this](std::int64_t at, int i, dsp::AudioBlock data, std::optional<std::size_t> placed) {
                    post_chunk(at, i, Rendered{std::move(data), placed}, false);
                },
                from_reserve ? std::function<void()>() : std::function<void()>([this] { make_output(); }),
                [this](std::int64_t at, dsp::AudioBlock& data, std::optional<std::size_t>& placed) {
                    return place_ahead(at, data, placed);
                });
        } catch (const std::system_error&) {
            handoff.reset();
            if (!from_reserve) make_output();
            output_made_ = true;
        }
    };
    if (from_reserve) start_output();
    for (;;) {
        if (stopped()) return close_quietly(source);
        const Bounds b = bounds(start);
        if (b.step == Step::input_used_up) break;
        if (b.step == Step::wait || waiting_for_calibration()) {
            pause();
            continue;
        }
        // Still pending after the wait: the callback may yet shift the rows, so nothing is read; the take's end
        // renders the tracks again.
        if (calibration_overdue()) return close_quietly(source);
        if (trimmed()) return close_quietly(source);

        Rendered out = process(*source, start, b.end, out_start, room_end(handoff));
        start_output();
        feed_monitor(out.block);
        // A take is done once it stopped recording and this chunk reached its last captured frame. `live` is
        // read before the count: once it is clear the count is final.
        const bool done = spec_.live_at_start ? (!take_live() && b.end >= captured()) : b.end >= n_total_;
        if (done) {
            dsp::AudioBlock tail = _sanitize(source->flush());
            // The tail follows the chunk's rows: once the buffer is made and the chunks before are placed.
            if (handoff) handoff->drain();
            out = with_flush(std::move(out), out_start, std::move(tail));
        }
        const std::int64_t n_take = std::max<std::int64_t>(
            0, std::min<std::int64_t>(static_cast<std::int64_t>(out.frames()), spec_.n_out_cap - out_start));
        if (!filed()) return close_quietly(source);
        if (done) {
            if (handoff) handoff->drain();
            return finish(source, out_start, idx, std::move(out));
        }
        if (handoff)
            handoff->hand(out_start, idx, std::move(out.block), out.placed);
        else
            post_chunk(out_start, idx, std::move(out), false);
        start = b.end;
        out_start += n_take;
        ++idx;
    }
    // The input ended without a chunk flagged last (a take stopped on a chunk boundary, an empty section).
    start_output();
    if (handoff) handoff->drain();
    finish(source, out_start, idx, Rendered{_sanitize(source->flush()), std::nullopt});
}

Worker::Bounds Worker::bounds(std::int64_t start) const {
    if (!spec_.live_at_start) {
        if (start >= n_total_) return {Step::input_used_up};
        return {Step::chunk, std::min(start + chunk_samples_, n_total_)};
    }
    const bool live = take_live();  // before the count, as in `done`
    const std::int64_t avail = captured() - start;
    if (avail < chunk_samples_ && live) return {Step::wait};
    if (avail <= 0) return {Step::input_used_up};
    return {Step::chunk, start + std::min(chunk_samples_, avail)};
}

bool Worker::waiting_for_calibration() const {
    return spec_.append_echo_ref && spec_.record->echo_cal_state.pending() && clock_.now_s() < cal_wait_limit_;
}

bool Worker::calibration_overdue() const { return spec_.append_echo_ref && spec_.record->echo_cal_state.pending(); }

std::int64_t Worker::room_end(std::optional<detail::ChunkHandoff>& handoff) const {
    if (!into_output_) return 0;
    if (output_made_ || (handoff && handoff->prelude_done())) return spec_.n_out_cap;
    return handoff ? std::min(spec_.n_out_cap, zeroed_frames_.load(std::memory_order_acquire)) : 0;
}

Worker::Rendered Worker::process(processors::SourceStream& source, std::int64_t start, std::int64_t end,
                                 std::int64_t out_start, std::int64_t room_end) {
    const dsp::AudioView rows = section_.rows(static_cast<std::size_t>(start), static_cast<std::size_t>(end));
    if (spec_.append_echo_ref) {
        const dsp::AudioBlock in =
            detail::with_echo_ref_column(rows, spec_.echo_ref.get(), spec_.section_start + start);
        return {_sanitize(source.chunk(in.view(), spec_.sample_rate)), std::nullopt};
    }
    if (out_start >= room_end) return {_sanitize(source.chunk(rows, spec_.sample_rate)), {}};
    // Straight into the output's rows from out_start on: written only here, read by the handoff's thread and the
    // GUI thread once a message says they are written. Repaired by the source as it stores them where it can (each
    // sample as it lands), else here.
    const std::size_t width = output_->channels;
    processors::SourceStream::OutputRoom room{rows_ + static_cast<std::size_t>(out_start) * width,
                                              static_cast<std::size_t>(room_end - out_start), width, output_->one_d,
                                              true};
    processors::SourceStream::ChunkOutput out = source.chunk_into(rows, spec_.sample_rate, room);
    if (!out.written) return {_sanitize(std::move(out.block)), std::nullopt};
    if (!out.repaired) sanitize_samples(std::span<float>(room.first, *out.written * width));
    return {dsp::AudioBlock{{}, width, output_->one_d}, out.written};
}

Worker::Rendered Worker::with_flush(Rendered out, std::int64_t out_start, dsp::AudioBlock tail) {
    if (!out.placed) return {processors::concat_frames(std::move(out.block), tail), std::nullopt};
    const std::size_t width = output_->channels;
    const auto cap = static_cast<std::size_t>(spec_.n_out_cap);
    const std::size_t at = std::min(static_cast<std::size_t>(out_start) + *out.placed, cap);
    if (tail.one_d == output_->one_d && tail.channels == width) {
        const std::size_t fits = std::min(tail.frames(), cap - at);
        std::copy_n(tail.data.data(), fits * width, rows_ + at * width);
        // Frames past the buffer are counted as a block's would be, and dropped alike.
        return {std::move(out.block), *out.placed + tail.frames()};
    }
    // A tail of another shape than the buffer: the chunk as a block of its own, as chunk would have returned it.
    const float* first = rows_ + static_cast<std::size_t>(out_start) * width;
    dsp::AudioBlock rows{std::vector<float>(first, first + *out.placed * width), width, output_->one_d};
    return {processors::concat_frames(std::move(rows), tail), std::nullopt};
}

void Worker::feed_monitor(const dsp::AudioBlock& out) {
    if (!spec_.live_at_start || !spec_.monitor || out.data.empty()) return;
    if (!take_live() || spec_.monitor->monitored() != spec_.proc_id) return;
    dsp::AudioBlock limited = out;  // a soft limit to +-1
    for (float& v : limited.data) v = std::tanh(v);
    spec_.monitor->feed_for(spec_.proc_id, limited.view());
}

void Worker::pause() const {
    // A poll interval, cut short when the job is cancelled.
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock lock(m);
    cv.wait_for(lock, stop_, std::chrono::duration<double>(POLL_SECONDS), [] { return false; });
}

bool Worker::place_ahead(std::int64_t out_start, dsp::AudioBlock& data, std::optional<std::size_t>& placed) {
    if (!writes_output_ || !assembly_) return false;
    const std::size_t width = output_->channels;
    if (!placed && !fits_output(data)) return false;  // left to post_chunk, as it judges the shape
    const std::size_t frames = placed ? *placed : data.frames();
    const std::int64_t n_take = frames_taken(out_start, frames);
    const std::int64_t end = out_start + n_take;
    if (!placed) {
        for (std::int64_t zeroed = zeroed_frames_.load(std::memory_order_acquire); zeroed < end;
             zeroed = zeroed_frames_.load(std::memory_order_acquire)) {
            if (zeroed < 0) return false;  // the buffer could not be made: the handoff fails with it
            zeroed_frames_.wait(zeroed, std::memory_order_acquire);
        }
        if (n_take > 0)
            std::memcpy(rows_ + static_cast<std::size_t>(out_start) * width, data.data.data(),
                        static_cast<std::size_t>(n_take) * width * sizeof(float));
        placed = frames;  // counted as the block's frames, those past the buffer dropped alike; the message
                          // still carries the samples, as a block posted whole does
    }
    assembly_->rows_final(static_cast<std::size_t>(end));
    return true;
}

void Worker::post_chunk(std::int64_t out_start, int idx, Rendered out, bool is_last) {
    const dsp::AudioBlock* written = nullptr;
    std::shared_ptr<const PreparedDisplay> prepared;
    std::shared_ptr<const views::SummaryBlocks> summary_blocks;
    dsp::AudioBlock& data = out.block;
    const std::size_t frames = out.frames();
    if (writes_output_) {
        // Placed as the GUI thread would place it: a chunk of another shape than the buffer is left to it (and so
        // is every chunk after it).
        if (!fits_output(data)) {
            writes_output_ = false;
            assembly_.reset();
        } else {
            const std::int64_t n_take = frames_taken(out_start, frames);
            if (n_take > 0 && !out.placed)
                std::memcpy(output_->data.data() + out_start * output_->channels, data.data.data(),
                            static_cast<std::size_t>(n_take) * output_->channels * sizeof(float));
            const auto end = static_cast<std::size_t>(out_start + n_take);
            assembly_->rows_final(end);
            written = output_.get();
            if (!is_last) {
                try {
                    summary_blocks = assembly_->take_new_blocks(end);
                } catch (const std::exception&) {
                    summary_blocks = nullptr;  // out of memory: the plots summarise the rows themselves
                }
            } else {
                try {
                    prepared = assembly_->finish(end, stop_);
                } catch (const std::exception&) {
                    prepared = nullptr;  // out of memory: the window prepares the display itself
                }
                assembly_.reset();
            }
        }
    }
    if (out.placed && !written) {
        // Never expected (a placed chunk has the buffer's shape): the GUI thread places it from a block.
        const std::size_t rows = std::min<std::size_t>(frames, static_cast<std::size_t>(spec_.n_out_cap - out_start));
        const float* first = output_->data.data() + static_cast<std::size_t>(out_start) * output_->channels;
        data.data.assign(first, first + rows * output_->channels);
    }
    std::shared_ptr<dsp::AudioBlock> output = output_posted_ ? nullptr : output_;
    // The first chunk and the last wake the window at once (the track shows the output, then its display ready);
    // the chunks between them of a job that is not following a take wait for the window's next periodic pass,
    // rather than waking it for each one: it shows their progress only every so often.
    const bool wake = !output_posted_ || is_last || spec_.live_at_start;
    output_posted_ = true;
    spec_.results->put(
        ChunkMsg{spec_.cache_key, out_start, idx, n1_estimate_, std::move(data), is_last, id_, std::move(output),
                 written, std::move(prepared), written ? frames : 0, std::move(summary_blocks)},
        wake);
}

void Worker::finish(std::unique_ptr<processors::SourceStream>& source, std::int64_t out_start, int idx, Rendered out) {
    // The stream is closed before the last chunk goes out, so a failing close becomes the job's one "error"
    // and the last chunk stays the job's last message.
    std::unique_ptr<processors::SourceStream> closing = std::move(source);
    closing->close();
    post_chunk(out_start, idx, std::move(out), true);
}

template <typename Message>
void Worker::post_failure(const std::string& msg, std::exception_ptr error) noexcept {
    try {
        if constexpr (std::is_same_v<Message, ProcessingErrorMsg>)
            spec_.results->put(Message{spec_.cache_key, msg, id_, std::move(error)});
        else
            spec_.results->put(Message{spec_.cache_key, msg, id_});
    } catch (...) {
        diagnostic("[processing-error] a render job could not post its failure");
    }
}

}  // namespace

// ---- a new job's values -----------------------------------------------------------------------------------

RenderJobSpec render_job_spec_for(const LoadedFilePtr& lf, int proc_id, ProcCacheKey cache_key,
                                  processors::SourceFactory factory, int out_sr) {
    RenderJobSpec spec;
    spec.proc_id = proc_id;
    spec.cache_key = std::move(cache_key);
    spec.record = lf;
    spec.factory = std::move(factory);
    spec.audio = lf->audio;
    std::tie(spec.section_start, spec.section_end) = lf->section_slice();
    spec.sample_rate = lf->sample_rate;
    spec.n_out_cap = processors::output_frames_for(spec.section_end - spec.section_start, out_sr, lf->sample_rate);
    spec.live_at_start = lf->live.load();
    spec.append_echo_ref = lf->key.starts_with("<live>/");  // the buffer is always frames x channels
    if (spec.append_echo_ref) spec.echo_ref = lf->take_echo_ref;
    spec.cal_epoch = lf->echo_cal_epoch.load();
    return spec;
}

// ---- RenderJob --------------------------------------------------------------------------------------------

RenderJob::RenderJob(RenderJobSpec spec)
    : id_(++last_job_id), cache_key_(spec.cache_key), finished_(std::make_shared<std::atomic<bool>>(false)) {
    if (!spec.record || !spec.filing || !spec.results)
        throw InvalidValueError("a render job needs its record, its filing and the result queue");
    // Counted in the reserve from here to the end of its run, nothing fills it meanwhile; a job that writes its
    // output takes the reserve's zeros here when they fit. Both before the thread starts, so that whatever the window
    // lets go of right after finds the render counted and the reserve taken (the buffer-release worker then keeps a
    // fitting output aside for the next reserve).
    auto rendering = std::make_unique<OutputReserve::Rendering>(spec.reserve);
    std::vector<float> reserved;
    if (spec.reserve && !spec.live_at_start && !spec.append_echo_ref && spec.n_out_cap > 0)
        reserved =
            spec.reserve->take(static_cast<std::size_t>(spec.n_out_cap) * std::max<std::size_t>(spec.out_channels, 1));
    thread_ = std::jthread([spec = std::move(spec), reserved = std::move(reserved), rendering = std::move(rendering),
                            id = id_, finished = finished_](std::stop_token stop) mutable {
        cpu_state::clear_upper_vector_state();  // started from the GUI thread: its register state
        thread_priority::lower_for_worker();    // and the threads it starts (the stream's, the handoff's)
        try {
            Worker worker(std::move(spec), std::move(reserved), id, std::move(stop));
            worker.run();
        } catch (...) {
            diagnostic("[processing-error] a render job could not start");
        }
        rendering.reset();  // the last render's end tells the reserve's worker, from this thread
        finished->store(true, std::memory_order_release);
    });
}

RenderJob::~RenderJob() = default;

void RenderJob::cancel() { thread_.request_stop(); }

void RenderJob::join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace kvr::gui
