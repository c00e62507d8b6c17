#pragma once
// Calibrations made by hand for the real-time engine's tests.
#include "calibrator/calfile.h"

namespace kvr::calibrator::test {

// M capsules at nfft/hop/sr: unit weights 1/M per capsule (a plain average beam), noise floor 1e-3 in every bin,
// channels 0 .. M-1, reference capsule 0, nothing optional stored.
inline CalFile hand_calibration(int M, long long nfft, long long hop, long long sr) {
    const Index F = nfft / 2 + 1;
    std::vector<long long> channels;
    for (int m = 0; m < M; ++m) channels.push_back(m);
    return CalFile(CalFile::ComplexArray(Shape{F, M}, std::complex<double>(1.0 / M, 0.0)),
                   CalFile::RealArray(Shape{F}, 1e-3), channels, 0, nfft, hop, sr);
}

}  // namespace kvr::calibrator::test
