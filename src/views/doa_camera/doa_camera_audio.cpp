// The DoA camera window's audio path: the broker subscriber that queues converted blocks, the worker that cuts
// hops, gates silence and runs the tracker, the worker thread, and the shipped tracker behind the seam.
#include "doa/doa_engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <thread>

#include "common/diagnostics.h"
#include "common/failure_hooks.h"
#include "common/failure_name.h"
#include "common/text_forms.h"
#include "views/doa_camera/doa_camera_live.h"

namespace kvr::views {

using text_forms::format_fixed;

namespace {

class FerrantTracker final : public DoaTracker {
public:
    FerrantTracker(bool vad, const doa_engine::EngineSpec& spec) : engine_(vad, spec) {}
    bool ok() const override { return engine_.ok(); }
    std::vector<DoaCanvasTrack> process_hop(const float* data, int rows, int cols, double gain) override {
        doa_engine::HopView hop{data, static_cast<std::size_t>(rows), static_cast<std::size_t>(cols), 0, 2};
        std::vector<DoaCanvasTrack> out;
        for (const doa_engine::DoaTrack& t : engine_.process_hop(hop, gain)) out.push_back({t.x, t.y, t.z, t.energy});
        return out;
    }
    void set_vad(bool on) override { engine_.set_vad(on); }
    void set_hold_latency(double s) override { engine_.set_hold_latency(s); }
    void close() override { engine_.close(); }
    std::string describe() const override {
        std::ostringstream s;
        s << "<FerrantDoaEngine object at " << static_cast<const void*>(this) << ">";
        return s.str();
    }

private:
    doa_engine::FerrantDoaEngine engine_;
};

double rms_of(const float* p, std::size_t n) {
    double acc = 0.0;
    for (std::size_t i = 0; i < n; ++i) acc += static_cast<double>(p[i]) * p[i];
    return n ? std::sqrt(acc / static_cast<double>(n)) : std::nan("");
}

// The first-block report: raw magnitudes in the lines, normalised values in the record.
void first_block_report(DoaLiveState& live, const audio::CaptureBlock& in, std::string_view dtype) {
    const double dt = (live.clock->now_s() - live.show_t0.load()) * 1000.0;
    const std::size_t frames = in.frames, channels = in.channels;
    const bool is_int = dtype == "int32";
    auto raw = [&](std::size_t f, std::size_t c) {
        const std::size_t k = f * channels + c;
        return is_int ? static_cast<float>(in.int32()[k]) : in.float32()[k];
    };
    double rms_dbg = std::nan("");
    std::string per_ch_str;
    try {
        double all = 0.0;
        for (std::size_t c = 0; c < channels; ++c) {
            double acc = 0.0, peak = 0.0;
            for (std::size_t f = 0; f < frames; ++f) {
                const double v = raw(f, c);
                acc += v * v;
                peak = std::max(peak, std::fabs(v));
            }
            all += acc;
            if (c < 12)
                per_ch_str += (c ? " " : "") + ("ch" + std::to_string(c) + "=" +
                                                format_fixed(std::sqrt(acc / static_cast<double>(frames)), 5) +
                                                "(peak=" + format_fixed(peak, 4) + ")");
        }
        rms_dbg = std::sqrt(all / static_cast<double>(frames * channels));
    } catch (...) {
        rms_dbg = std::nan("");
        per_ch_str = "rms calc failed";
    }
    diagnostic("[doa-cam] first audio chunk arrived (" + format_fixed(dt, 0) + " ms after showEvent, shape=(" +
               std::to_string(frames) + ", " + std::to_string(channels) + "), dtype=" + std::string(dtype) +
               ", overall_rms=" + format_fixed(rms_dbg, 6) + ")");
    diagnostic("[doa-cam] first chunk per-channel: " + per_ch_str);
    try {
        const double scale = is_int ? 1.0 / 2147483648.0 : 1.0;
        double all = 0.0;
        std::vector<double> col_acc(channels, 0.0);
        for (std::size_t f = 0; f < frames; ++f)
            for (std::size_t c = 0; c < channels; ++c) {
                const double v = static_cast<double>(static_cast<float>(raw(f, c) * scale));
                all += v * v;
                col_acc[c] += v * v;
            }
        std::vector<double> card;
        for (int c : live.cardioid_cols)
            if (c >= 0 && static_cast<std::size_t>(c) < channels)
                card.push_back(std::sqrt(col_acc[static_cast<std::size_t>(c)] / static_cast<double>(frames)));
        const double overall = std::sqrt(all / static_cast<double>(frames * channels));
        if (auto d = live.diag())
            d->update([&](DoaSessionRecord& r) {
                r.mic_first_chunk_ms = dt;
                r.mic_rms_overall = overall;
                r.mic_cardioid_rms = card;
            });
    } catch (...) {
        // The record misses the first-block keys; the block is still delivered.
    }
}

}  // namespace

DoaTrackerFactory ferrant_tracker_factory() {
    return [](bool vad, const doa_engine::EngineSpec& spec) -> std::shared_ptr<DoaTracker> {
        return std::make_shared<FerrantTracker>(vad, spec);
    };
}

void on_broker_chunk(DoaLiveState& live, const audio::CaptureBlock& indata, std::string_view dtype_name) noexcept {
    try {
        if (!live.first_chunk_logged.exchange(true)) first_block_report(live, indata, dtype_name);
        const int n_ch = live.n_channels;
        if (indata.channels < static_cast<std::size_t>(n_ch)) {
            diagnostic("[doa-cam:broker] chunk too narrow (" + std::to_string(indata.channels) + " < " +
                       std::to_string(n_ch) + ") -- dropped");
            return;
        }
        const auto frames = static_cast<int>(std::min<std::size_t>(indata.frames, INT32_MAX));
        if (frames > DoaBlockQueue::MAX_FRAMES) {  // never from the broker, whose blocks are 128 frames
            if (!live.long_block_logged.exchange(true))
                diagnostic("[doa-cam:broker] block too long (" + std::to_string(frames) + " > " +
                           std::to_string(DoaBlockQueue::MAX_FRAMES) + " frames) -- dropped");
            return;
        }
        float* out = live.queue.begin_put(frames);
        if (out == nullptr) {
            if (!live.q_full_logged.exchange(true))
                diagnostic("[doa-cam:broker] audio queue full (Full: ) -- block dropped, qsize=" +
                           std::to_string(live.queue.size()));
            return;
        }
        const std::size_t stride = indata.channels;
        const auto n = static_cast<std::size_t>(frames);
        if (dtype_name == "int32") {
            const auto in = indata.int32();
            for (std::size_t f = 0; f < n; ++f)
                for (int c = 0; c < n_ch; ++c)
                    out[static_cast<std::size_t>(c) * n + f] =
                        static_cast<float>(in[f * stride + static_cast<std::size_t>(c)]) * 4.656612873077393e-10f;
        } else {
            const auto in = indata.float32();
            for (std::size_t f = 0; f < n; ++f)
                for (int c = 0; c < n_ch; ++c)
                    out[static_cast<std::size_t>(c) * n + f] = in[f * stride + static_cast<std::size_t>(c)];
        }
        live.queue.commit_put();
    } catch (const std::exception& e) {
        diagnostic("[doa-cam] broker chunk failed: " + failure_text(e));
    } catch (...) {
        diagnostic("[doa-cam] broker chunk failed: unknown: ");
    }
}

DoaBlockQueue::DoaBlockQueue(std::size_t capacity, int channels)
    : capacity_(capacity),
      channels_(std::max(channels, 0)),
      samples_(capacity * static_cast<std::size_t>(std::max(channels, 0)) * MAX_FRAMES),
      frames_(capacity) {}

std::size_t DoaBlockQueue::size() const {
    const std::uint64_t head = head_.load(std::memory_order_acquire);
    const std::uint64_t tail = tail_.load(std::memory_order_acquire);
    return tail >= head ? static_cast<std::size_t>(tail - head) : 0;
}

float* DoaBlockQueue::begin_put(int frames) noexcept {
    if (frames < 0 || frames > MAX_FRAMES || capacity_ == 0) return nullptr;
    const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) >= capacity_) return nullptr;
    const std::size_t slot = tail % capacity_;
    frames_[slot] = frames;
    return samples_.data() + slot * static_cast<std::size_t>(channels_) * MAX_FRAMES;
}

void DoaBlockQueue::commit_put() noexcept {
    tail_.store(tail_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

bool DoaBlockQueue::try_take(DoaAudioBlock& out) {
    const std::lock_guard lock(consumer_lock_);
    const std::uint64_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    const std::size_t slot = head % capacity_;
    const float* first = samples_.data() + slot * static_cast<std::size_t>(channels_) * MAX_FRAMES;
    out.channels = channels_;
    out.frames = frames_[slot];
    out.data.assign(first, first + static_cast<std::size_t>(channels_) * static_cast<std::size_t>(out.frames));
    head_.store(head + 1, std::memory_order_release);
    return true;
}

std::optional<DoaAudioBlock> DoaBlockQueue::get(double timeout_s) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    DoaAudioBlock block;
    for (;;) {
        if (try_take(block)) return block;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void DoaBlockQueue::clear() {
    DoaAudioBlock scratch;
    while (try_take(scratch)) {}
}

namespace {

struct WorkerCounts {
    long long qget = 0, doa_none_skip = 0, silence_gated = 0, processed = 0, last_report = 0;
    double max_e = 0.0;
    void publish(DoaLiveState& live) const {
        if (auto d = live.diag())
            d->update([&](DoaSessionRecord& r) {
                r.hops = processed;
                r.qget = qget;
                r.silence_gated = silence_gated;
                r.max_e_ever = max_e;
            });
    }
};

std::string cardioid_text(const DoaLiveState& live, const std::vector<float>& hop, int rows, int cols) {
    std::vector<int> present;
    for (int c : live.cardioid_cols)
        if (c >= 0 && c < rows) present.push_back(c);
    if (present.size() != 4) return "\u2014";
    std::string out;
    for (int c : present)
        out +=
            (out.empty() ? "" : " ") +
            ("ch" + std::to_string(c) + "=" +
             format_fixed(rms_of(hop.data() + static_cast<std::size_t>(c) * cols, static_cast<std::size_t>(cols)), 5));
    return out;
}

// Cuts and processes the hops of `pending`; false when a stop was requested meanwhile.
bool run_hops(const std::stop_token& stop, DoaLiveState& live, DoaTracker& engine,
              std::vector<std::vector<float>>& pending, WorkerCounts& n) {
    constexpr int HOP = DoaCameraWindow::HOP_SIZE;
    constexpr int REPORT_EVERY = 50;
    const int rows = static_cast<int>(pending.size());
    std::vector<float> hop(static_cast<std::size_t>(rows) * HOP);
    while (!pending.empty() && pending[0].size() >= static_cast<std::size_t>(HOP)) {
        if (stop.stop_requested()) return false;
        for (int r = 0; r < rows; ++r) {
            auto& row = pending[static_cast<std::size_t>(r)];
            std::copy(row.begin(), row.begin() + HOP, hop.begin() + static_cast<long>(r) * HOP);
            row.erase(row.begin(), row.begin() + HOP);
        }
        const double rms = rms_of(hop.data(), hop.size());
        if (rms < DoaCameraWindow::SILENCE_THRESHOLD) {
            ++n.silence_gated;
            continue;
        }
        const auto spec = live.spec();
        const std::vector<DoaCanvasTrack> tracks = engine.process_hop(hop.data(), rows, HOP, spec->input_gain());
        ++n.processed;
        double cur_max_e = 0.0;
        for (const DoaCanvasTrack& t : tracks) cur_max_e = std::max(cur_max_e, t.energy);
        n.max_e = std::max(n.max_e, cur_max_e);
        live.cell->set(tracks);
        if (cur_max_e > 0.0 && !live.first_track_logged.exchange(true)) {
            const double dt = (live.clock->now_s() - live.show_t0.load()) * 1000.0;
            if (auto d = live.diag())
                d->update([&](DoaSessionRecord& r) {
                    r.first_track_ms = dt;
                    r.first_track_energy = cur_max_e;
                });
            diagnostic("[doa-cam:worker] first non-zero track (" + format_fixed(dt, 0) +
                       " ms after showEvent, energy=" + format_fixed(cur_max_e, 5) + ")");
        }
        if (n.processed - n.last_report >= REPORT_EVERY) {
            n.last_report = n.processed;
            n.publish(live);
            std::string card;
            try {
                card = cardioid_text(live, hop, rows, HOP);
            } catch (...) {
                card = "calc failed";
            }
            diagnostic("[doa-cam:worker] heartbeat qget=" + std::to_string(n.qget) + " hops_processed=" +
                       std::to_string(n.processed) + " silence_gated=" + std::to_string(n.silence_gated) +
                       " rms_all_ch=" + format_fixed(rms, 5) + " cardioids: " + card +
                       " max_e_latest=" + format_fixed(cur_max_e, 5) + " max_e_ever=" + format_fixed(n.max_e, 5));
        }
    }
    return true;
}

// The early end's text, also in the session record with the counts reached, so the summary names it.
std::string record_worker_failure(DoaLiveState& live, const WorkerCounts& n, std::string text) noexcept {
    try {
        n.publish(live);
        if (auto d = live.diag()) d->update([&](DoaSessionRecord& r) { r.worker_error = text; });
    } catch (...) {
        // The record keeps what it had; the window still learns the failure from the thread.
    }
    return text;
}

}  // namespace

std::optional<std::string> doa_worker(std::stop_token stop, const std::shared_ptr<DoaLiveState>& live) {
    const auto first = live->engine();
    diagnostic("[doa-cam:worker] entered, _engine=" + (first ? first->describe() : std::string("None")));
    WorkerCounts n;
    try {
        diagnostic("[doa-cam:worker] entering loop (HOP_SIZE=" + std::to_string(DoaCameraWindow::HOP_SIZE) +
                   ", INPUT_CHANNELS=" + std::to_string(live->n_channels) + ")");
        std::vector<std::vector<float>> pending;
        while (!stop.stop_requested()) {
            std::optional<DoaAudioBlock> block = live->queue.get(0.05);
            if (!block) continue;
            if (stop.stop_requested()) break;  // a stopped worker never takes up a later worker's block
            ++n.qget;
            const std::shared_ptr<DoaTracker> engine = live->engine();
            if (!engine || !engine->ok()) {
                ++n.doa_none_skip;
                if (n.doa_none_skip == 1 || n.doa_none_skip % 100 == 0)
                    diagnostic("[doa-cam:worker] engine is gone (count=" + std::to_string(n.doa_none_skip) +
                               ") -- skipping");
                continue;
            }
            if (pending.empty()) pending.resize(static_cast<std::size_t>(block->channels));
            for (int c = 0; c < block->channels && c < static_cast<int>(pending.size()); ++c) {
                const float* row = block->data.data() + static_cast<std::size_t>(c) * block->frames;
                pending[static_cast<std::size_t>(c)].insert(pending[static_cast<std::size_t>(c)].end(), row,
                                                            row + block->frames);
            }
            if (!run_hops(stop, *live, *engine, pending, n)) break;
        }
        n.publish(*live);
        diagnostic("[doa-cam:worker] loop exit (stop_flag set), qget=" + std::to_string(n.qget) + " hops_processed=" +
                   std::to_string(n.processed) + " silence_gated=" + std::to_string(n.silence_gated));
    } catch (const std::exception& e) {
        diagnostic("[doa-cam:worker] UNCAUGHT " + failure_text(e));
        diagnostic("[doa-cam:worker] trace: " + exception_type_name(e) + " left the DoA worker loop after " +
                   std::to_string(n.qget) + " blocks and " + std::to_string(n.processed) +
                   " processed hops; the worker ends and is not restarted");
        return record_worker_failure(*live, n, failure_text(e));
    } catch (...) {
        diagnostic("[doa-cam:worker] UNCAUGHT unknown: ");
        return record_worker_failure(*live, n, "unknown: ");
    }
    return std::nullopt;
}

DoaWorkerThread::DoaWorkerThread(std::shared_ptr<DoaLiveState> live)
    : thread_([ended = ended_, live = std::move(live)](std::stop_token stop) {
          std::optional<std::string> failure;
          failure_hooks::run_guarded("DoaCameraWorker", [&] { failure = doa_worker(stop, live); });
          std::lock_guard lock(ended->m);
          ended->ended = true;
          ended->failure = std::move(failure);
          ended->cv.notify_all();
      }) {}

DoaWorkerThread::~DoaWorkerThread() = default;  // the jthread requests stop and joins

bool DoaWorkerThread::wait_ended(double timeout_s) {
    std::unique_lock lock(ended_->m);
    return ended_->cv.wait_for(lock, std::chrono::duration<double>(timeout_s), [&] { return ended_->ended; });
}

bool DoaWorkerThread::alive() const {
    std::lock_guard lock(ended_->m);
    return !ended_->ended;
}

std::optional<std::string> DoaWorkerThread::failure() const {
    std::lock_guard lock(ended_->m);
    return ended_->failure;
}

}  // namespace kvr::views
