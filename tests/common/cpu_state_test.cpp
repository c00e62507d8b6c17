// The AVX upper state: made dirty the way Qt's string hash leaves it, seen by the probe, and clean again after
// the clearing and at the start of a thread run through run_guarded (a plain thread may inherit it).
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "common/cpu_state.h"
#include "common/failure_hooks.h"

namespace kvr {
namespace {

// A 256-bit write to ymm0 with nothing after it, as libQt6Core's hash leaves its registers.
void dirty_upper_halves() {
#if defined(__x86_64__)
    __asm__ volatile("vinsertf128 $1, %%xmm0, %%ymm0, %%ymm0" ::: "xmm0");
#endif
}

TEST(CpuState, ClearingCleansTheUpperHalvesAndGuardedThreadsStartClean) {
    if (!cpu_state::upper_vector_state_dirty()) GTEST_SKIP() << "this CPU does not report its upper state";
    dirty_upper_halves();
    const std::optional<bool> after_write = cpu_state::upper_vector_state_dirty();
    std::optional<bool> plain_thread, guarded_thread;
    dirty_upper_halves();
    std::thread([&] { plain_thread = cpu_state::upper_vector_state_dirty(); }).join();
    dirty_upper_halves();
    std::thread([&] {
        failure_hooks::run_guarded("cpu-state-test", [&] { guarded_thread = cpu_state::upper_vector_state_dirty(); });
    }).join();
    cpu_state::clear_upper_vector_state();
    const std::optional<bool> after_clear = cpu_state::upper_vector_state_dirty();

    EXPECT_EQ(after_write, true);
    // Whether a thread inherits its starter's dirty state is the kernel's choice (kernels differ); a guarded
    // thread starts clean either way.
    EXPECT_TRUE(plain_thread.has_value());
    EXPECT_EQ(guarded_thread, false);
    EXPECT_EQ(after_clear, false);
}

}  // namespace
}  // namespace kvr
