#pragma once
// PCG64 (128-bit LCG state, XSL-RR 64-bit output) with a SplitMix64 seed sequence: one seed always gives the
// same stream on every platform. Not thread-safe: one generator per user.
#include <cstdint>

namespace kvr::polar_pattern {

class Pcg64 {
public:
    explicit Pcg64(std::uint64_t seed);
    std::uint64_t next();
    // The upper 53 bits of one output times 2^-53: uniform on [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

private:
    unsigned __int128 state_ = 0;
    unsigned __int128 inc_ = 0;
};

}  // namespace kvr::polar_pattern
