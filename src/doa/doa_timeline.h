#pragma once
// Offline DoA timelines: a whole recording swept once through one fresh tracker, so that every playhead
// position afterwards is a lookup (instant and the same every time). Entries sit on multiples of HOP_SIZE;
// silent hops have none, and a gap means the tracker's previous output holds.
// Threads: no shared state. Each sweep owns its tracker (in its own instance), so sweeps may run at once on
// different threads over the same audio; progress and cancel are called on the sweeping thread. A timeline is
// immutable once returned, and the lookups may run on any thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "doa/doa_engine.h"
#include "doa/engine_block.h"
#include "dsp/audio_block.h"

namespace kvr::doa_engine {

// A hop whose RMS (over its kept channels, before gain) is below this is silent and never fed.
inline constexpr float SILENCE_THRESHOLD = 1e-05f;

struct TimelineEntry {
    std::int64_t sample_index = 0;  // first sample of the hop, a multiple of HOP_SIZE
    TrackSet tracks;
    friend bool operator==(const TimelineEntry&, const TimelineEntry&) = default;
};
using Timeline = std::vector<TimelineEntry>;

struct SweepOptions {
    double gain = DEFAULT_INPUT_GAIN;
    bool vad = true;
    std::optional<EngineSpec> spec;                                       // absent: DEFAULT_SPEC
    std::function<void(std::int64_t done, std::int64_t total)> progress;  // every 500 hops and at the end
    std::function<bool()> cancel;                                         // true stops the sweep
};

// Sweeps `audio` (frames x channels) hop by hop; the frames after the last whole hop are ignored. Throws
// InvalidValueError "DoA replay needs at least <n> channels, got <m>" for a 1-D or too narrow recording, and
// InvalidValueError naming the time of the first NaN or infinite sample of the kept channels (checked before
// a tracker exists); tracker failures pass through. A cancel returns the entries made so far.
Timeline track_timeline(const dsp::AudioView& audio, const SweepOptions& options = {});

// The track set in force at `sample_idx` (the most recent entry at or before it), lit or not; an empty set
// before the first entry. The reference points into `timeline` (or at a static empty set).
const TrackSet& tracks_at_sample(const Timeline& timeline, std::int64_t sample_idx);

// The lit tracks of one track set, strongest first (ties in slot order); empty when none is lit.
TrackSet lit_strongest_first(const TrackSet& tracks);

// The lit tracks to draw at `sample_idx`, strongest first (ties in slot order): those of the most recent
// entry with any lit track, as long as it lies at most hold_s (negative: 0) seconds of `sample_rate` back.
TrackSet lit_tracks_at_sample(const Timeline& timeline, std::int64_t sample_idx, int sample_rate = SAMPLE_RATE,
                              double hold_s = 2.0);

}  // namespace kvr::doa_engine
