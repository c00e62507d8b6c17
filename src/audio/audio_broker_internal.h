#pragma once
// The input broker's private constants, reachable from tests.
namespace kvr::audio::broker_internal {

inline constexpr double FIRST_CALLBACK_TIMEOUT_S = 1.5;  // an opened stream silent this long counts as stuck
inline constexpr double STALL_TIMEOUT_S = 1.5;           // a delivering stream silent this long has lost its device
inline constexpr int BLOCKSIZE = 128;                    // frames per callback
inline constexpr double CLOCK_WINDOW_S = 1.0;            // length of one window of the capture clock

}  // namespace kvr::audio::broker_internal
