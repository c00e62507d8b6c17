#pragma once
// Eigen cuts the inner dimension of a matrix product into blocks sized from the L1 cache it detects and adds
// each block's sums in turn, so the last bits of a product follow the machine's cache. The calibrator's results
// (its .ziz and .npz files above all) must be the same on every machine: the block sizes are pinned once, during
// static initialisation (before main and before any thread), in every program whose code includes this header.
// The sizes steer only how a product is blocked, never what it computes; other settings would be as correct.
#include <cstddef>

namespace kvr::calibrator {

// The cache sizes Eigen plans its blocks for, in bytes: those of the machine the shipped calibrations were made on.
inline constexpr std::ptrdiff_t EIGEN_L1_BYTES = 48 * 1024;
inline constexpr std::ptrdiff_t EIGEN_L2_BYTES = 2 * 1024 * 1024;
inline constexpr std::ptrdiff_t EIGEN_L3_BYTES = 32 * 1024 * 1024;

// Sets Eigen's cache sizes to the three above; returns true. Called by the initialiser below, not by threads.
bool pin_eigen_blocking();

inline const bool eigen_blocking_pinned = pin_eigen_blocking();

}  // namespace kvr::calibrator
