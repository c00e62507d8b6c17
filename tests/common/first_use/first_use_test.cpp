// The trampolines through which a program calls a library linked on first use, on probe libraries built by the
// tests (probe.cpp, short.cpp, absent.cpp) and linked into this program only through their trampolines: every
// kind of argument and result passing on the first call (the one that goes through the resolver) and after it,
// first calls from several threads at once, exceptions and return addresses, and the message of a library or
// symbol that cannot be had.
#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "probe.h"

// The program's own definition of a function the probe library defines weak: a trampoline for it would win
// over this one.
extern "C" int kvr_probe_weak() { return 8; }

namespace {

bool loaded(const char* soname) {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) ::dlclose(handle);
    return handle != nullptr;
}

TEST(FirstUse, OpensTheLibraryAtTheFirstCallAndJoinsTheGlobalScope) {
    EXPECT_FALSE(loaded("libkvr_first_use_short.so")) << "opened before its first call";
    EXPECT_EQ(kvr_short_kept(5), 1005);
    EXPECT_TRUE(loaded("libkvr_first_use_short.so"));
    // Opened as a linked library is: its symbols are found by name in the global scope.
    EXPECT_NE(::dlsym(RTLD_DEFAULT, "kvr_short_kept"), nullptr);
    EXPECT_EQ(kvr_short_kept(6), 1006);
}

// Each case makes a function's first call (through the resolver, which runs the loader between the caller and
// the function), then a second one straight through the slot; both must see every argument and give the result.
TEST(FirstUse, EveryArgumentAndResultArrivesOnTheFirstCallAndAfter) {
    struct Case {
        const char* what;
        std::function<double()> call;
        double expected;
    };
    const Case cases[] = {
        {"integers", [] { return double(kvr_probe_add(40, 2)); }, 42},
        {"doubles", [] { return kvr_probe_scale(1.5, -4.0); }, -6.0},
        {"floats", [] { return double(kvr_probe_scale_float(2.5f, 3.0f)); }, 7.5},
        {"eight integers and ten doubles (four on the stack)",
         [] { return kvr_probe_many(1, 2, 3, 4, 5, 6, 7, 8, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5); },
         // 1*1 + 2*2 + ... + 8*8 = 204; the doubles: 100 * (sum of k*k - sum of k/2, k = 1..10) = 35750
         204 + 35750},
        {"a 24-byte struct returned through memory",
         [] {
             const ProbeTriple t = kvr_probe_triple(7);
             return double(t.a * 10000 + t.b * 100 + t.c);
         },
         7 * 10000 + 14 * 100 + 21},
        {"a struct returned in two registers",
         [] {
             const ProbePair p = kvr_probe_pair(9.0, 41);
             return p.x * 1000 + double(p.n);
         },
         4.5 * 1000 + 42},
        {"variadic: longs and doubles (the vector count in %al)",
         [] { return kvr_probe_varsum(3, 1L, 0.5, 20L, 0.25, 300L, 0.125); }, 321.875},
        {"a callback into the program", [] { return double(kvr_probe_callback([](long x) { return x * 3; }, 14)); },
         43},
        {"the default version of a versioned symbol", [] { return double(kvr_probe_version()); }, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.expected) << c.what << " (first call)";
        EXPECT_EQ(c.call(), c.expected) << c.what << " (second call)";
    }
}

TEST(FirstUse, AWeakFunctionOfTheLibraryGetsNoTrampoline) { EXPECT_EQ(kvr_probe_weak(), 8); }

[[gnu::noinline]] void* return_address_seen_by_the_library() {
    void* seen = kvr_probe_return_address();
    __asm__ volatile("" ::: "memory");  // keeps the call from becoming a tail jump
    return seen;
}

TEST(FirstUse, NoFrameOfTheTrampolineStaysBetweenCallerAndFunction) {
    const auto* begin = reinterpret_cast<const char*>(&return_address_seen_by_the_library);
    for (const char* call : {"first", "second"}) {
        const auto* seen = static_cast<const char*>(return_address_seen_by_the_library());
        EXPECT_GT(seen, begin) << call << " call: the function returns into its caller";
        EXPECT_LT(seen, begin + 64) << call << " call: the function returns into its caller";
    }
}

TEST(FirstUse, AnExceptionUnwindsThroughTheTrampoline) {
    for (const char* call : {"first", "second"}) {
        try {
            kvr_probe::fail(call);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), call);
        }
    }
}

TEST(FirstUse, FirstCallsFromSeveralThreadsAtOnce) {
    using Lane = long (*)(long);
    const Lane lanes[] = {kvr_probe_lane0,  kvr_probe_lane1,  kvr_probe_lane2,  kvr_probe_lane3,
                          kvr_probe_lane4,  kvr_probe_lane5,  kvr_probe_lane6,  kvr_probe_lane7,
                          kvr_probe_lane8,  kvr_probe_lane9,  kvr_probe_lane10, kvr_probe_lane11,
                          kvr_probe_lane12, kvr_probe_lane13, kvr_probe_lane14, kvr_probe_lane15};
    constexpr int threads = 16;
    std::latch start(threads);
    std::atomic<int> wrong{0};
    std::vector<std::jthread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            start.arrive_and_wait();
            // Every thread starts on a lane of its own, then takes all the others: each slot sees its first
            // call from one thread while other threads make theirs, and then calls from all of them.
            for (int i = 0; i < 16; ++i) {
                const int k = (t + i) % 16;
                if (lanes[k](t) != t * 16 + k) wrong.fetch_add(1);
            }
        });
    }
    workers.clear();
    EXPECT_EQ(wrong.load(), 0);
}

// A library that cannot be opened, or lacks a symbol the program was linked against: one line naming the
// library and the loader's reason, then abort().
TEST(FirstUseDeathTest, ALibraryOrSymbolThatCannotBeHadEndsTheProgramWithOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(kvr_absent_call(1),
                 "^kvr_first_use_tests: cannot load the system library libkvr_first_use_absent\\.so "
                 "\\(libkvr_first_use_absent\\.so: cannot open shared object file: No such file or directory\\)\n$");
    EXPECT_DEATH(kvr_short_gone(1),
                 "^kvr_first_use_tests: the system library libkvr_first_use_short\\.so has no symbol kvr_short_gone "
                 "\\([^\n]*undefined symbol: kvr_short_gone\\)\n$");
}

}  // namespace
