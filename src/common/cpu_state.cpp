#include "common/cpu_state.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace kvr::cpu_state {

namespace {

#if defined(__x86_64__) || defined(__i386__)
bool has_avx() {
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}

// XGETBV with ECX=1 (the state components in use) exists: CPUID.(EAX=0DH, ECX=1):EAX bit 2.
bool has_xinuse() {
    static const bool xinuse = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!has_avx() || !__get_cpuid_count(0x0D, 1, &a, &b, &c, &d)) return false;
        return (a & (1u << 2)) != 0;
    }();
    return xinuse;
}
#endif

}  // namespace

void clear_upper_vector_state() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    if (has_avx()) __asm__ volatile("vzeroupper" ::: "memory");
#endif
}

std::optional<bool> upper_vector_state_dirty() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    if (!has_xinuse()) return std::nullopt;
    unsigned lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (lo & (1u << 2)) != 0;  // component 2: the upper halves of YMM0-15
#else
    return std::nullopt;
#endif
}

}  // namespace kvr::cpu_state
