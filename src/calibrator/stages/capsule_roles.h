#pragma once
// Capsule roles of a mixed omni and pressure-gradient array, read from the recording itself (part of the module
// "core"): how well each capsule agrees with the rest while speech is present, which capsule is the reference
// (the most omni one, by speech-to-noise ratio among its kind), which frames sit on a lobe of a coincident
// gradient capsule, and the fixed look direction of a coincident omni and gradient set.
// Spectra are (F, T, M) with F = nfft/2 + 1; speech-presence masks (F, T). Per-capsule values are computed in
// the common precision of the arrays and returned widened to double.
// Preconditions are checked: a mismatched shape, an nfft that does not match F, a consensus of the wrong
// length, a spectrum without frames or a band without bins throws InvalidValueError.
// Pure functions: no state, no locks; any thread may call them, concurrently on distinct data. Inputs are never
// modified.
#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "calibrator/base/nd_array.h"

namespace kvr::calibrator {

// Per capsule, the median of its coherence magnitudes with the other capsules, from one cross-power matrix
// pooled over the speech band by index and all frames and weighted by the mask p. [1.0] for fewer than two
// capsules; values in [0, 1].
template <class T, class P>
std::vector<double> channel_consensus(const Spectrum<T>& X, const BinGrid<P>& p, long long sr);

// The reference capsule: the highest speech-to-noise score (speech- over noise-weighted power in the speech
// band, times max(consensus, 0.001) when a consensus is given). With prefer_omni and omni scores spreading by
// more than 6.0 dB, only the capsules within 3.0 dB of the most omni one compete, narrowed to those whose
// consensus is at least 0.45 times the median consensus when any is. The lowest index wins ties.
template <class T, class P>
int pick_reference_channel(const Spectrum<T>& X, const BinGrid<P>& p, long long sr = 48000,
                           const std::optional<std::vector<double>>& consensus = std::nullopt, bool prefer_omni = true);

// Per frame, whether its source sits on the `want` lobe ("plus" or "minus") of the gradient capsule: the
// magnitude-weighted cosine of the phase between the most omni capsule (first maximum of the omni score) and
// the least omni one (first minimum) over 300 Hz < f < 3000 Hz, strictly above `margin` for "plus", strictly
// below -margin for "minus". No result for one capsule, another `want`, or no capsule scoring -6.0 dB or lower.
template <class T>
std::optional<std::vector<bool>> lobe_frames(const Spectrum<T>& X, long long sr, long long nfft,
                                             const std::string& want, double margin = 0.15);

// The fixed look direction (F, M) of a coincident set: 1 for the only capsule scoring above -3.0 dB, +1 or -1
// for the lowest-indexed capsule scoring -3.0 dB or lower, 0 elsewhere, in every bin. The sign points toward
// the lobe on which the loud frames (the upper quarter by power) sit for mode "front", away from it for any
// other mode. No result unless exactly one capsule scores above -3.0 dB and at least one does not.
template <class T>
std::optional<NdArray<std::complex<double>>> fixed_steering(const Spectrum<T>& X, long long sr, long long nfft,
                                                            const std::string& mode);

}  // namespace kvr::calibrator
