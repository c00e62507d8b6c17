#pragma once
// The arithmetic of a live take's echo-reference calibration: the played signal (a sweep and a gap ahead of
// the reference), the measurement of the sweep's echo on the mics (the earliest strong arrival of a
// band-limited GCC-PHAT), and the trim that leaves the reference's echo 1 m of air behind the reference.
// Stateless and toolkit-free; counts are samples at the take's rate `sr` (Hz), "rounded" is half to even.
// Every function throws InvalidValueError for a rate of 0 or less, before any arithmetic.
// Thread rules: any thread; FFT plans are shared and made once per length under the program's FFTW lock.
// measure_latency correlates the columns on parallel::thread_count() threads of its own, joined before it
// returns; it runs the fast FFT plans (its figures may differ from machine to machine in the last bits, never
// from one thread count to another).
#include <optional>
#include <span>
#include <vector>

#include "audio/audio_broker.h"
#include "dsp/audio_block.h"

namespace kvr::echo_calibration {

inline constexpr double SWEEP_S = 0.5;          // duration of the sweep
inline constexpr double SWEEP_F0 = 100.0;       // start of the sweep and lower band edge, Hz
inline constexpr double SWEEP_F1 = 16000.0;     // end of the sweep and upper band edge (at most 0.45 x sr), Hz
inline constexpr double SWEEP_AMPLITUDE = 0.5;  // peak amplitude (full scale 1.0)
inline constexpr double SWEEP_FADE_S = 0.01;    // raised-cosine fade-in and fade-out
inline constexpr double GAP_S = 1.0;            // silence between the sweep and the reference
inline constexpr double MAX_LATENCY_S = 0.6 + audio::InputBroker::LATENCY_S;  // latest echo searched for
inline constexpr double TARGET_LEAD_S = 1.0 / 343.0;  // lead of the reference over its echo: 1 m of air
inline constexpr double MIN_CONFIDENCE = 10.0;        // least peak-over-median ratio of a clear echo

// The calibration sweep: sweep_samples(sr) float32 samples.
std::vector<float> make_sweep(int sr);
// SWEEP_S x sr, rounded.
int sweep_samples(int sr);
// Sweep and gap ahead of the reference: SWEEP_S x sr rounded plus GAP_S x sr rounded.
int preroll_samples(int sr);
// The sweep, GAP_S x sr (rounded) zeros, then `reference` (mono, already at sr).
std::vector<float> playback_signal(std::span<const float> reference, int sr);
// (SWEEP_S + MAX_LATENCY_S) x sr, rounded: the captured frames a full measurement reads.
int samples_needed(int sr);

struct Measurement {
    std::optional<int> lag;   // first sample of the sweep's direct-path echo; none without a clear echo
    double confidence = 0.0;  // the peak-over-median ratio of that column
    int channel = 0;          // the column measured
    bool operator==(const Measurement&) const = default;
};

// Finds the sweep's echo in `mics` (frames x columns, or 1-D as column 0; frame 0 is when playback began) on
// the columns `channels` (none: every column; entries out of range are skipped). Reads only the first
// samples_needed(sr) frames. The clearest column wins; ties keep the first tried. A column holding NaN or
// infinite samples is never the result.
Measurement measure_latency(const dsp::AudioView& mics, int sr,
                            const std::optional<std::vector<int>>& channels = std::nullopt);

// TARGET_LEAD_S x sr, rounded.
int target_lead(int sr);
// Captured samples to drop so the take's reference column starts with the reference and the echo trails it
// by target_lead(sr): preroll_samples(sr) + max(0, latency - target_lead(sr)); just the preroll without a
// latency.
int trim_samples(std::optional<int> latency, int sr);
// max(0, latency - target_lead(sr)) zeros followed by `played`.
std::vector<float> align(std::span<const float> played, int latency, int sr);

}  // namespace kvr::echo_calibration
