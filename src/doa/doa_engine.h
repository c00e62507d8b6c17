#pragma once
// The spaced-cardioid DoA tracker: one kvblock_spaced_cardioids_doa engine of the shipped kit module, run in a
// WebAssembly instance that belongs to this tracker alone, fed hops of 128 samples per channel at 48 kHz and
// answering three tracked directions per hop. The live DoA camera window and the offline sweeps
// (doa_timeline.h) build it through the same create sequence, so a replay gives what the live view gave.
//
// Threads: hops come from one thread at a time; any other thread may call set_vad, set_tracked_source_rate,
// set_hold_latency, close, ok and spec at the same time. Every call into the instance after construction holds
// the tracker's one (non-recursive) mutex; the EngineSpec is an immutable snapshot swapped in one step. Separate
// trackers share nothing but the compiled module.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "doa/engine_block.h"
#include "doa/mic_array.h"
#include "plugins/plugin_wasm.h"

namespace kvr::doa_engine {

inline constexpr int HOP_SIZE = 128;
inline constexpr int SAMPLE_RATE = 48000;
inline constexpr int N_TRACKS = 3;
inline constexpr int N_DIRECTIONS = 2;

inline constexpr std::string_view SOUND_SPEED_EXPORT = "kvblock_spaced_cardioids_doa_set_sound_speed";
inline constexpr std::string_view SEARCH_GRID_EXPORT = "kvblock_spaced_cardioids_doa_set_search_grid";
inline constexpr std::string_view HOLD_EXPORT = "kvblock_spaced_cardioids_doa_set_hold_latency";

// One tracker slot's output: a direction in the array frame (+x right, +y up, +z toward the scene) scaled so
// that its length is the energy. Energy 0: the slot is locked onto nothing.
struct DoaTrack {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float energy = 0.0f;
    bool lit() const { return energy > 0.0f; }
    friend bool operator==(const DoaTrack&, const DoaTrack&) = default;
};

// The tracks of one hop in slot order: N_TRACKS of them, or none (a closed tracker). A fixed-size value, so
// handing one out never allocates.
class TrackSet {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const DoaTrack& operator[](std::size_t i) const { return tracks_[i]; }
    const DoaTrack* begin() const { return tracks_.data(); }
    const DoaTrack* end() const { return tracks_.data() + size_; }
    // Appends a track; a full set ignores it.
    void push_back(const DoaTrack& track) {
        if (size_ < tracks_.size()) tracks_[size_++] = track;
    }
    friend bool operator==(const TrackSet& a, const TrackSet& b) {
        return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    std::array<DoaTrack, N_TRACKS> tracks_{};
    std::size_t size_ = 0;
};

// A borrowed 2-D block of float32 samples, rows = channels: row r starts at data + r * row_stride (row_stride 0
// means cols). A 1-D array is ndim 1 with its length in cols.
struct HopView {
    const float* data = nullptr;
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::size_t row_stride = 0;
    int ndim = 2;
    std::size_t stride() const { return row_stride ? row_stride : cols; }
};

class FerrantDoaEngine {
public:
    // Opens a fresh instance of the shipped module and creates the tracker of `spec` (absent: DEFAULT_SPEC).
    // Throws DoaEngineError (module missing or not valid, unknown array or grid, an export the EngineSpec needs but
    // the module lacks, a refused geometry, a model that does not load, a failed create, an allocation the
    // module refuses). Whatever was made in the instance is given back before the failure leaves.
    explicit FerrantDoaEngine(bool vad = true, std::optional<EngineSpec> spec = std::nullopt);
    // Where the instance comes from; the plain constructor uses plugin_wasm::open_bundled_instance.
    using InstanceOpener = std::function<plugin_wasm::WasmLibrary()>;
    FerrantDoaEngine(bool vad, std::optional<EngineSpec> spec, const InstanceOpener& open_instance);
    // Closes the tracker (scoped use); never throws.
    ~FerrantDoaEngine();
    FerrantDoaEngine(const FerrantDoaEngine&) = delete;
    FerrantDoaEngine& operator=(const FerrantDoaEngine&) = delete;

    // True while the engine exists (until close).
    bool ok() const { return doa_.load() != 0; }
    // The flavour in force: an immutable snapshot, replaced whole by set_tracked_source_rate and
    // set_hold_latency.
    std::shared_ptr<const EngineSpec> spec() const { return spec_.load(); }
    int n_tracks() const { return N_TRACKS; }

    // Voice-activity gate on (mask 0) or bypassed (mask 1). Does nothing once closed.
    void set_vad(bool on);
    // How far a tracked direction moves toward each new observation, from the next hop on. Does nothing
    // (spec unchanged) once closed.
    void set_tracked_source_rate(double rate);
    // Output hold in seconds, clamped to 0..MAX_HOLD_LATENCY_S (non-finite: 0), from the next hop on. Throws
    // DoaEngineError for a hold above 0 on a module without the hold export (spec unchanged).
    void set_hold_latency(double latency_s);
    // Destroys the engine, frees the model and the hop blocks. Idempotent; never fails because of the module.
    void close();

    // Feeds one hop (rows = channels, HOP_SIZE columns) multiplied by `gain` and returns the slots' tracks;
    // an empty set once closed. Throws InvalidValueError for a hop of the wrong shape, too few rows, or a NaN
    // or infinite sample in the rows the tracker reads (refused before anything reaches the instance).
    TrackSet process_hop(const HopView& hop, double gain = 1.0);

private:
    struct Hot;  // export handles and addresses used per hop
    void construct(bool vad, const InstanceOpener& open_instance);
    void close_locked() noexcept;
    std::uint32_t checked_malloc(std::uint32_t size);

    mutable std::mutex lock_;
    std::optional<plugin_wasm::WasmLibrary> lib_;
    std::atomic<std::uint32_t> doa_{0};
    std::uint32_t blob_ = 0;
    std::uint32_t sig_buf_ = 0;
    std::uint32_t tracks_buf_ = 0;
    std::uint32_t dirs_buf_ = 0;
    int feed_width_ = 0;
    std::atomic<std::shared_ptr<const EngineSpec>> spec_;
    std::unique_ptr<Hot> hot_;
};

// Whether the shipped module exports the tracker's optional search grid (the azimuth ring can run at all) and
// its output hold, read from the cached compiled module's export list without an instance. False when the
// module is missing or the lookup fails.
bool ring_search_available();
bool hold_available();

}  // namespace kvr::doa_engine
