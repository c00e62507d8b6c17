#pragma once
// The calibrator's two ways of naming a band of STFT bins, shared by its stages:
// - by frequency: bin k lies at k*v Hz with v = 1/(nfft*(1/sr)) (computed once in double, in that order), and a
//   band holds the bins strictly inside both of its edges;
// - the speech band by index: bins trunc(F*300/(sr/2)) up to but not including trunc(F*4000/(sr/2)), scaled by
//   the bin count F and clipped to the bins present.
// A band that holds no bin is refused with InvalidValueError: the stages would otherwise average over nothing.
// Pure functions; any thread may call them.
#include <string>
#include <utility>
#include <vector>

#include "calibrator/base/nd_array.h"

namespace kvr::calibrator {

// The frequency in Hz of bin k: k*v, v = 1/(nfft*(1/sr)).
double bin_spacing_hz(long long nfft, long long sr);

// The ascending bins k < F with lo_hz < k*v < hi_hz. Throws InvalidValueError when none is (naming `what`).
std::vector<Index> bins_between(Index bins, long long nfft, long long sr, double lo_hz, double hi_hz,
                                const std::string& what);

// The speech band by index [i0, i1) of a spectrum of F bins at sr Hz. Throws InvalidValueError when it is empty.
std::pair<Index, Index> speech_band_by_index(Index bins, long long sr);

// The bin, channel and frame counts of an (F, T, M) spectrum, checked: three dimensions and, when nfft is given
// (> 0), F = nfft/2 + 1. Throws InvalidValueError otherwise.
struct SpectrumShape {
    Index bins, frames, channels;
};
SpectrumShape spectrum_shape(const Shape& shape, long long nfft = 0);

}  // namespace kvr::calibrator
