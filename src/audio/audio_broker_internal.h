#pragma once
// The input broker's private constants, reachable from tests.
namespace kvr::audio::broker_internal {

// An opened stream silent this long after its start counts as stuck. Counted from the start, not from the open,
// and long enough for a loaded machine, whose first block may come two seconds after the start, while a silent
// device's take still ends within a few seconds.
inline constexpr double FIRST_CALLBACK_TIMEOUT_S = 3.0;
inline constexpr double STALL_TIMEOUT_S = 1.5;  // a delivering stream silent this long has lost its device
inline constexpr int BLOCKSIZE = 128;           // frames per callback
inline constexpr double CLOCK_WINDOW_S = 1.0;   // length of one window of the capture clock

}  // namespace kvr::audio::broker_internal
