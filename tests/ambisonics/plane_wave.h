#pragma once
// Plane waves of the Pellavine capsule model: an omni W and figure-eights along the kit's right (the "L"
// column), front (the "R" column) and up (Z) axes, coincident at the sphere's centre.
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "ambisonics/ambisonics.h"

namespace kvr::ambisonics::test {

// Band noise of `n` samples: a sum of sines between 400 Hz and 3.5 kHz with random phases.
inline std::vector<double> band_signal(std::size_t n, unsigned seed, double amplitude = 0.05) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> phase(0.0, 2.0 * M_PI);
    std::vector<double> s(n, 0.0);
    for (double f = 400.0; f <= 3500.0; f += 137.0) {
        const double p = phase(gen);
        for (std::size_t k = 0; k < n; ++k) s[k] += amplitude * std::sin(2.0 * M_PI * f * k / SAMPLE_RATE + p);
    }
    return s;
}

// Adds the plane wave of `s` from azimuth `az` and elevation `el` to a rows x `columns` capsule array.
template <class T>
void add_plane_wave(CapsuleArray<T>& out, const std::vector<double>& s, double az, double el = 0.0) {
    const std::array<double, 4> gains{1.0, -std::sin(az) * std::cos(el), std::cos(az) * std::cos(el), std::sin(el)};
    if (out.values.empty()) out.values.assign(s.size() * out.columns, T{});
    for (std::size_t k = 0; k < s.size(); ++k)
        for (std::size_t c = 0; c < out.columns; ++c)
            out.values[k * out.columns + c] += static_cast<T>(gains[c] * s[k]);
}

template <class T = double>
CapsuleArray<T> plane_wave(const std::vector<double>& s, double az, double el = 0.0, std::size_t columns = 4) {
    CapsuleArray<T> out;
    out.columns = columns;
    add_plane_wave(out, s, az, el);
    return out;
}

}  // namespace kvr::ambisonics::test
