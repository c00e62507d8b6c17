// The probe library of the first-use trampolines' tests.
#include "probe.h"

#include <cstdarg>

extern "C" {

int kvr_probe_add(int a, int b) { return a + b; }
double kvr_probe_scale(double x, double by) { return x * by; }
float kvr_probe_scale_float(float x, float by) { return x * by; }

double kvr_probe_many(long a1, long a2, long a3, long a4, long a5, long a6, long a7, long a8, double d1, double d2,
                      double d3, double d4, double d5, double d6, double d7, double d8, double d9, double d10) {
    // Each argument weighted by its position, so that a swapped or lost one shows.
    const long ints[] = {a1, a2, a3, a4, a5, a6, a7, a8};
    const double reals[] = {d1, d2, d3, d4, d5, d6, d7, d8, d9, d10};
    double sum = 0;
    for (int i = 0; i < 8; ++i) sum += static_cast<double>(ints[i] * (i + 1));
    for (int i = 0; i < 10; ++i) sum += reals[i] * (i + 1) * 100;
    return sum;
}

ProbeTriple kvr_probe_triple(long base) { return {base, base * 2, base * 3}; }
ProbePair kvr_probe_pair(double x, long n) { return {x / 2, n + 1}; }

double kvr_probe_varsum(int count, ...) {
    va_list args;
    va_start(args, count);
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += static_cast<double>(va_arg(args, long));
        sum += va_arg(args, double);
    }
    va_end(args);
    return sum;
}

long kvr_probe_callback(long (*f)(long), long x) { return f(x) + 1; }

[[gnu::noinline]] void* kvr_probe_return_address() { return __builtin_return_address(0); }

// The older version first, as a program linked against it long ago would bind; the default one is current.
int kvr_probe_version_v0() { return 0; }
int kvr_probe_version_v1() { return 1; }
__asm__(".symver kvr_probe_version_v0, kvr_probe_version@KVR_PROBE_0");
__asm__(".symver kvr_probe_version_v1, kvr_probe_version@@KVR_PROBE_1");

[[gnu::weak]] int kvr_probe_weak() { return 7; }

#define KVR_PROBE_LANE(k) \
    long kvr_probe_lane##k(long x) { return x * 16 + (k); }
KVR_PROBE_LANE(0)
KVR_PROBE_LANE(1)
KVR_PROBE_LANE(2)
KVR_PROBE_LANE(3)
KVR_PROBE_LANE(4)
KVR_PROBE_LANE(5)
KVR_PROBE_LANE(6)
KVR_PROBE_LANE(7)
KVR_PROBE_LANE(8)
KVR_PROBE_LANE(9)
KVR_PROBE_LANE(10)
KVR_PROBE_LANE(11)
KVR_PROBE_LANE(12)
KVR_PROBE_LANE(13)
KVR_PROBE_LANE(14)
KVR_PROBE_LANE(15)
}

namespace kvr_probe {
void fail(const std::string& what) { throw std::runtime_error(what); }
}  // namespace kvr_probe
