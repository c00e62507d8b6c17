// The prepared form of the streaming resampler (prepare, then process_into a caller's buffer): the same
// samples as the allocating form for every rate pair, channel-count path and chunking, no allocation after
// prepare (counted by this program's operator new), and its refusals.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "common/errors.h"
#include "dsp/resampler.h"
#include "dsp_test_support.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Every allocation of this test program passes here and is counted. (g++ takes the free() of a replaced
// operator delete, once inlined, for a mismatch with new.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace kvr::resampler {
namespace {

using dsp::AudioBlock;
using dsp::AudioView;
using dsp_test::noise;

struct Rates {
    int in_rate, out_rate;
};
// Every pair of the system's rates, and one equal pair (identity mode).
const Rates kRates[] = {{48000, 16000}, {16000, 48000}, {48000, 32000}, {32000, 48000},
                        {32000, 16000}, {16000, 32000}, {48000, 48000}};

std::string name_of(const Rates& r, std::size_t channels) {
    return std::to_string(r.in_rate) + "->" + std::to_string(r.out_rate) + " x" + std::to_string(channels);
}

// One channel (the scalar loop), three (vector lanes and a remainder) and 70 (beyond the stack
// accumulators); chunks of random length up to the prepared limit, zeros and the limit itself included,
// with a limit above the internal block so a chunk is filtered in more than one block.
TEST(PreparedStreamResampler, GivesTheAllocatingFormsSamplesWithoutAllocating) {
    const std::size_t N = 12000, max_frames = 5000;
    for (const std::size_t C : {1u, 3u, 70u}) {
        const std::vector<float> x = noise(N * C, static_cast<unsigned>(C));
        for (const Rates& r : kRates) {
            SCOPED_TRACE(name_of(r, C));
            std::mt19937 gen(5);
            std::uniform_int_distribution<std::size_t> len(0, max_frames);
            std::vector<std::size_t> sizes{0, max_frames, 1};
            for (std::size_t total = max_frames + 1; total < N;) {
                sizes.push_back(std::min(len(gen), N - total));
                total += sizes.back();
            }

            StreamResampler allocating(r.in_rate, r.out_rate);
            StreamResampler prepared(r.in_rate, r.out_rate);
            prepared.prepare(max_frames, C);
            std::vector<float> out(prepared.max_output_frames(max_frames) * C);
            std::vector<float> got;
            got.reserve(3 * N * C);
            std::vector<float> want;
            for (int pass = 0; pass < 2; ++pass) {  // the second pass after reset(): a fresh stream again
                std::size_t pos = 0;
                for (const std::size_t n : sizes) {
                    const AudioView v{x.data() + pos * C, n, C, false};
                    const long before = g_allocations.load();
                    const std::size_t frames = prepared.process_into(v, out);
                    ASSERT_EQ(g_allocations.load(), before) << "chunk of " << n << " frames";
                    got.insert(got.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(frames * C));
                    if (pass == 0) {
                        const AudioBlock y = allocating.process(v);
                        want.insert(want.end(), y.data.begin(), y.data.end());
                    }
                    pos += n;
                }
                const long before = g_allocations.load();
                prepared.reset();
                ASSERT_EQ(g_allocations.load(), before) << "reset";
            }
            ASSERT_EQ(got.size(), 2 * want.size());
            ASSERT_EQ(std::vector<float>(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(want.size())), want);
            ASSERT_EQ(std::vector<float>(got.begin() + static_cast<std::ptrdiff_t>(want.size()), got.end()), want);
        }
    }
}

TEST(PreparedStreamResampler, OutputBoundAndMonoViews) {
    StreamResampler up(16000, 48000);
    EXPECT_EQ(up.max_output_frames(0), 0u);
    EXPECT_EQ(up.max_output_frames(7), 21u);
    StreamResampler down(48000, 32000);
    EXPECT_EQ(down.max_output_frames(4), 3u);  // ceil(4 * 2 / 3)
    EXPECT_EQ(down.max_output_frames(5), 4u);

    // A 1-D chunk runs on a stream prepared for one channel.
    const std::vector<float> x = noise(480, 3);
    down.prepare(480, 1);
    std::vector<float> out(down.max_output_frames(480));
    ASSERT_EQ(down.process_into(AudioView::mono(x), out), 320u);
    StreamResampler ref(48000, 32000);
    const long before = g_allocations.load();
    EXPECT_EQ(out, ref.process(AudioView::mono(x)).data);
    EXPECT_GT(g_allocations.load(), before);  // the counter sees the allocating form
}

TEST(PreparedStreamResampler, RefusalsLeaveTheStreamUsable) {
    const std::vector<float> x = noise(200 * 2, 9);
    std::vector<float> out(200 * 2);
    auto message_of = [](auto&& f) -> std::string {
        try {
            f();
        } catch (const InvalidValueError& e) {
            return e.what();
        }
        return "<no error>";
    };
    StreamResampler rs(48000, 16000);
    EXPECT_EQ(message_of([&] { rs.process_into(AudioView::interleaved(x, 2), out); }), "process_into before prepare()");
    EXPECT_EQ(message_of([&] { rs.prepare(100, 0); }), "channel count must be positive");
    rs.prepare(100, 2);
    EXPECT_EQ(message_of([&] { rs.process_into(AudioView::interleaved(x, 2), out); }),
              "chunk of 200 frames x 2 channels does not fit the prepared 100 frames x 2 channels");
    EXPECT_EQ(message_of([&] {
                  rs.process_into(AudioView{x.data(), 100, 1, false}, out);
              }),
              "chunk of 100 frames x 1 channels does not fit the prepared 100 frames x 2 channels");
    EXPECT_EQ(message_of([&] {
                  rs.process_into(AudioView::interleaved({x.data(), 200}, 2), {out.data(), 67});
              }),
              "output buffer of 67 samples is too short");
    // Nothing above moved the stream: it still matches a fresh allocating stream.
    ASSERT_EQ(rs.process_into(AudioView::interleaved({x.data(), 200}, 2), out), 34u);
    StreamResampler ref(48000, 16000);
    const AudioBlock want = ref.process(AudioView::interleaved({x.data(), 200}, 2));
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 68), want.data);
}

}  // namespace
}  // namespace kvr::resampler
