#pragma once
// Test signals of the dsp suites.
#include <cstddef>
#include <random>
#include <vector>

namespace kvr::dsp_test {

// n samples of uniform noise in [-1, 1), the same for the same seed.
inline std::vector<float> noise(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v) x = d(gen);
    return v;
}

}  // namespace kvr::dsp_test
