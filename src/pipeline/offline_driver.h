#pragma once
// The offline driver: runs a whole recording through one source, in chunks of DRIVE_CHUNK_SECONDS, into one
// output buffer allocated up front, cleaning non-finite output samples, and reports what the run cost. The
// console program and the polar measurement call it; the GUI's render worker follows the same loop
// (clean_non_finite and output_frames_for are shared with it) so both give identical samples.
// Runs on the caller's thread; nothing outlives the call but the result.
#include <cstdint>
#include <optional>
#include <utility>

#include "dsp/audio_block.h"
#include "pipeline/source_stream.h"

namespace kvr::processors {

// Default chunk length in seconds.
inline constexpr double DRIVE_CHUNK_SECONDS = 10.0;

// What a run cost, for the console program's profiling report.
struct DriveProfile {
    double wall_seconds = 0.0;                         // the streaming loop and flush (not factory/config/close)
    std::optional<std::uint64_t> instructions;         // plugin stream's fuel spent processing
    std::optional<std::uint64_t> setup_instructions;   // plugin stream's fuel spent creating the instance
    std::optional<int> block_size;                     // plugin stream's block size, frames
    std::optional<ParamConfig> creation_config;        // the parameters the row pins
};

// ceil(n_total * out_sr / sr) in exact integer arithmetic.
std::int64_t output_frames_for(std::int64_t n_total, std::int64_t out_sr, std::int64_t sr);

// In place: NaN -> 0.0, +inf -> the largest finite float32, -inf -> its negative. Returns whether anything
// changed (nothing is written when every value is finite).
bool clean_non_finite(dsp::AudioBlock& block);

// Drives `audio` (frames x channels at `sr` Hz) through a fresh source of `factory` and returns (output,
// out_sr): at most ceil(n_total * out_sr / sr) frames, never padded, 1-D or frames x output_channels. A
// non-empty `config` goes to the source's set_config (NoConfigSource "this source takes no parameter config"
// when it has none). The source is closed whatever happens once the loop has begun. `profile`, when given,
// is filled in place.
std::pair<dsp::AudioBlock, int> drive_factory(const dsp::AudioView& audio, int sr,
                                                   const SourceFactory& factory,
                                                   const std::optional<ParamConfig>& config = std::nullopt,
                                                   DriveProfile* profile = nullptr,
                                                   double chunk_seconds = DRIVE_CHUNK_SECONDS);

}  // namespace kvr::processors
