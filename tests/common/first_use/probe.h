#pragma once
// The probe libraries the first-use trampolines are tested on (probe.cpp, short.cpp): functions of each kind of
// signature the System V calling convention passes differently.
#include <stdexcept>
#include <string>

extern "C" {

struct ProbeTriple {  // 24 bytes: returned through a pointer the caller passes in %rdi
    long a, b, c;
};
struct ProbePair {  // returned in %xmm0 and %rax
    double x;
    long n;
};

int kvr_probe_add(int a, int b);
double kvr_probe_scale(double x, double by);
float kvr_probe_scale_float(float x, float by);
// Eight integers and ten doubles: two of each on the stack.
double kvr_probe_many(long a1, long a2, long a3, long a4, long a5, long a6, long a7, long a8, double d1, double d2,
                      double d3, double d4, double d5, double d6, double d7, double d8, double d9, double d10);
ProbeTriple kvr_probe_triple(long base);
ProbePair kvr_probe_pair(double x, long n);
// `count` pairs of (long, double) arguments: the sum of the longs plus the sum of the doubles.
double kvr_probe_varsum(int count, ...);
long kvr_probe_callback(long (*f)(long), long x);
// The address this function returns to: in its caller's code when no frame of a trampoline is left between.
void* kvr_probe_return_address();
// The current version of a function that also has an older one (0): returns 1.
int kvr_probe_version();
// Weak in the library: a trampoline would override a program's own definition.
int kvr_probe_weak();
// Sixteen functions for first calls from several threads at once: lane k returns x * 16 + k.
long kvr_probe_lane0(long x);
long kvr_probe_lane1(long x);
long kvr_probe_lane2(long x);
long kvr_probe_lane3(long x);
long kvr_probe_lane4(long x);
long kvr_probe_lane5(long x);
long kvr_probe_lane6(long x);
long kvr_probe_lane7(long x);
long kvr_probe_lane8(long x);
long kvr_probe_lane9(long x);
long kvr_probe_lane10(long x);
long kvr_probe_lane11(long x);
long kvr_probe_lane12(long x);
long kvr_probe_lane13(long x);
long kvr_probe_lane14(long x);
long kvr_probe_lane15(long x);

// libkvr_first_use_short.so: the build's trampolines come from a copy that also has kvr_short_gone; the one the
// program opens lacks it.
int kvr_short_kept(int x);
int kvr_short_gone(int x);
// libkvr_first_use_absent.so: never where the program looks.
int kvr_absent_call(int x);
}

namespace kvr_probe {
// Throws std::runtime_error(what).
[[noreturn]] void fail(const std::string& what);
}  // namespace kvr_probe
