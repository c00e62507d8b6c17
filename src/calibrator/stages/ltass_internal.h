#pragma once
// The standard long-term average speech spectrum and the steps of the equaliser, reachable from tests. Pure
// functions; any thread may call them.
#include <array>
#include <vector>

#include "calibrator/stages/ltass.h"

namespace kvr::calibrator {

// Third-octave centre frequencies (Hz) and standard speech levels (dB) of the 23 bands.
inline constexpr std::array<double, 23> LTASS_F_{100,  125,  160,  200,  250,   315,   400,  500,
                                                 630,  800,  1000, 1250, 1600,  2000,  2500, 3150,
                                                 4000, 5000, 6300, 8000, 10000, 12500, 16000};
inline constexpr std::array<double, 23> LTASS_DB_{55.0, 61.0, 63.5, 65.5, 66.0, 65.5, 64.5, 63.0,
                                                  61.5, 60.0, 58.5, 57.0, 55.5, 54.0, 52.5, 51.5,
                                                  50.0, 48.5, 47.0, 45.5, 44.0, 42.5, 41.0};

// Band levels 10*log10(mean of S over the band's bins + 1e-20) of a per-bin power S (nfft/2 + 1 values): the
// bins with lo <= f < hi, lo and hi half a third-octave around the centre, or the bin nearest the centre
// (the lower on ties) when none.
std::array<double, 23> ltass_band_levels_(const std::vector<double>& S, long long sr, long long nfft);

// The band correction before smoothing: the standard's shape minus the measured one (both referred to their
// mean over the bands centred in [300, 3000] Hz), cuts only (ltass_cut_only) or positive values halved, then
// limited to +-ltass_max_db.
std::array<double, 23> ltass_correction_(const std::array<double, 23>& band_db, const UBFConfig& cfg);

// The three-point moving average of the correction (ends repeated), interpolated linearly in Hz between the
// band centres to the nfft/2 + 1 bins (constant beyond the first and last centre): the gain per bin in dB.
std::vector<double> ltass_bin_gains_db_(const std::array<double, 23>& correction, long long sr, long long nfft);

}  // namespace kvr::calibrator
