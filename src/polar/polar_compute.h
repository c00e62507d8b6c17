#pragma once
// The polar computation: one track (a PolarRequest) and one Measurement in, a whole PolarResult out.
// Runs entirely on the calling thread (the polar window's worker) and only reads its inputs; several computes
// may run at once on different threads. Cancellation is cooperative, checked before every kit run.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "polar/polar_drive.h"
#include "polar/polar_records.h"

namespace kvr::polar_pattern {

struct ComputeOptions {
    // The kit run; empty: the track's interface through the source pipeline (the default drive).
    Drive drive;
    // The speech clip; absent: SPEECH_NAME in the polar data folder.
    std::optional<std::filesystem::path> speech_path;
    // Called before every kit run and before the noise stage with the stage reached; may be empty.
    std::function<void(const PolarProgress&)> progress;
    // Polled before each progress call; true raises PolarCancelled. Empty: never cancelled.
    std::function<bool()> cancelled;
};

// The polar result of `req` on `meas`. Throws InvalidValueError for an unknown stimulus, PolarError with the
// user-facing reason (no measurement for the mode, channel counts, a measurement without angles or channels
// or with a rate of 90 Hz or less, clipping at every gain, no speech frames, no spectrum in range, a missing
// channel), PolarCancelled when cancelled; failures of the kit drive and the speech clip pass through.
// Never a partial result.
PolarResult compute(const PolarRequest& req, const Measurement& meas, const ComputeOptions& options = {});

}  // namespace kvr::polar_pattern
