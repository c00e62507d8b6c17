#pragma once
// The offline driver: runs a whole recording through one source, in chunks of DRIVE_CHUNK_SECONDS, cleaning
// non-finite output samples, and reports what the run cost. drive_factory takes the recording in memory and
// returns the output in one buffer allocated up front; drive_chunks takes the recording chunk by chunk from the
// caller and hands each piece of output on as it is made, so memory follows the chunk, not the recording. Both
// give the same samples. The console program and the polar measurement call them; the GUI's render worker
// follows the same loop (clean_non_finite and output_frames_for are shared with it) so all give identical
// samples.
// Runs on the caller's thread; nothing outlives the call but the result.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "dsp/audio_block.h"
#include "pipeline/source_stream.h"

namespace kvr::processors {

// Default chunk length in seconds.
inline constexpr double DRIVE_CHUNK_SECONDS = 10.0;

// What a run cost, for the console program's profiling report.
struct DriveProfile {
    double wall_seconds = 0.0;                        // the streaming loop and flush (not factory/config/close)
    std::optional<std::uint64_t> instructions;        // plugin stream's fuel spent processing
    std::optional<std::uint64_t> setup_instructions;  // plugin stream's fuel spent creating the instance
    std::optional<int> block_size;                    // plugin stream's block size, frames
    std::optional<ParamConfig> creation_config;       // the parameters the row pins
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
// The output rate and width of a source of `factory` fed at `sr` Hz.
int output_rate_for(const SourceFactory& factory, int sr);
int output_width_for(const SourceFactory& factory);

// Frames [begin, end) of the recording, as a view valid until the next call (drive_chunks asks for each frame
// once, in order). The view holds exactly end - begin frames, or the callback throws.
using ChunkInput = std::function<dsp::AudioView(std::int64_t begin, std::int64_t end)>;
// The next frames of output (frames x output_width_for(factory)), cleaned; the view is valid during the call.
using ChunkOutput = std::function<void(const dsp::AudioView& frames)>;

// drive_factory for a recording of `n_total` frames read through `input`, its output given to `output` in order
// instead of returned: the same frames drive_factory would return, in the same chunks of the source. Returns
// the number of output frames given. Time spent in `input` and `output` is left out of profile->wall_seconds.
std::int64_t drive_chunks(std::int64_t n_total, int sr, const ChunkInput& input, const SourceFactory& factory,
                          const ChunkOutput& output, const std::optional<ParamConfig>& config = std::nullopt,
                          DriveProfile* profile = nullptr, double chunk_seconds = DRIVE_CHUNK_SECONDS);

std::pair<dsp::AudioBlock, int> drive_factory(const dsp::AudioView& audio, int sr, const SourceFactory& factory,
                                              const std::optional<ParamConfig>& config = std::nullopt,
                                              DriveProfile* profile = nullptr,
                                              double chunk_seconds = DRIVE_CHUNK_SECONDS);

}  // namespace kvr::processors
