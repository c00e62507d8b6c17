#pragma once
// The upper halves of the AVX registers. Code that leaves them dirty (256-bit instructions without a closing
// vzeroupper) makes every later SSE instruction of the same thread pay for it: on this project's machines libm's
// sin and cos ran about 18 times slower. The Qt 6.4 of Debian 12 does that in its string hash (the VAES path of
// qHash for keys of 32 bytes and more, in libQt6Core), which runs while the application object is made and
// whenever Qt hashes a long key; and a thread starts with the register state of the thread that started it. So
// the GUI program clears the state on its GUI thread before each event it delivers and at the start of every
// thread it starts (failure_hooks::run_guarded does it for the threads that run through it).
// Any thread; affects the calling thread only.
#include <optional>

namespace kvr::cpu_state {

// vzeroupper on a CPU with AVX; nothing elsewhere. Cheap (one instruction after a cached feature test).
void clear_upper_vector_state() noexcept;

// Whether the calling thread's upper halves are dirty now (XGETBV with ECX=1); no value where the CPU cannot
// tell.
std::optional<bool> upper_vector_state_dirty() noexcept;

}  // namespace kvr::cpu_state
