// Streaming and one-shot resampler: derived filters, impulse response, chunking independence, counts, shapes,
// non-finite samples, errors.
#include "dsp/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/errors.h"
#include "dsp/resampler_internal.h"
#include "dsp_test_support.h"

namespace kvr::resampler {
namespace {

using dsp::AudioBlock;
using dsp::AudioView;
using dsp_test::noise;

struct PairRow {
    int in_rate, out_rate;
    std::int64_t L, M, n_taps, K;
    double cutoff;
    double delay_ms;
    std::int64_t skip;
};

// The filter derived for every pair of the system's rates.
const PairRow kPairs[] = {
    {48000, 16000, 1, 3, 189, 189, 0.153333, 1.958, 31}, {16000, 48000, 3, 1, 189, 63, 0.153333, 1.958, 94},
    {48000, 32000, 2, 3, 190, 95, 0.153333, 0.984, 32},  {32000, 48000, 3, 2, 189, 63, 0.153333, 0.979, 47},
    {32000, 16000, 1, 2, 126, 126, 0.23, 1.953, 31},     {16000, 32000, 2, 1, 126, 63, 0.23, 1.953, 62},
};

std::string name_of(const PairRow& r) { return std::to_string(r.in_rate) + "->" + std::to_string(r.out_rate); }

TEST(ResamplerDesign, DerivedValuesForEveryRatePair) {
    for (const PairRow& r : kPairs) {
        SCOPED_TRACE(name_of(r));
        const detail::FilterDesign d = detail::design(r.in_rate, r.out_rate);
        EXPECT_EQ(d.L, r.L);
        EXPECT_EQ(d.M, r.M);
        EXPECT_EQ(d.n_taps, r.n_taps);
        EXPECT_EQ(d.K, r.K);
        EXPECT_NEAR(d.beta, 7.85726, 1e-9);
        EXPECT_NEAR(d.cutoff, r.cutoff, 1e-6);
        const double f_up = static_cast<double>(r.in_rate) * static_cast<double>(d.L);
        EXPECT_NEAR((static_cast<double>(d.n_taps) - 1.0) / 2.0 / f_up * 1000.0, r.delay_ms, 0.0005);
        EXPECT_EQ(detail::oneshot_skip(d), r.skip);
        double sum = 0.0;
        for (double v : d.h) sum += v;
        EXPECT_NEAR(sum, static_cast<double>(d.L), 1e-9);
        // Linear phase: the prototype is symmetric.
        for (std::size_t n = 0; n < d.h.size(); ++n) EXPECT_NEAR(d.h[n], d.h[d.h.size() - 1 - n], 1e-12);

        StreamResampler rs(r.in_rate, r.out_rate);
        EXPECT_EQ(rs.up(), r.L);
        EXPECT_EQ(rs.down(), r.M);
        EXPECT_EQ(rs.taps_per_branch(), r.K);
        ASSERT_EQ(rs.bank().size(), static_cast<std::size_t>(r.L * r.K));
        // Row p holds branch p time-reversed.
        for (std::int64_t p = 0; p < r.L; ++p)
            for (std::int64_t k = 0; k < r.K; ++k)
                ASSERT_EQ(rs.bank()[static_cast<std::size_t>(p * r.K + k)],
                          static_cast<float>(d.h[static_cast<std::size_t>(p + r.L * (r.K - 1 - k))]));
    }
}

// Taps worked out independently (plain double-precision formulas) for two pairs.
TEST(ResamplerDesign, PrototypeTapsMatchAnIndependentComputation) {
    const detail::FilterDesign a = detail::design(48000, 16000);
    EXPECT_NEAR(a.h[0], 4.6881939058085045e-06, 1e-15);
    EXPECT_NEAR(a.h[94], 0.30666210600268623, 1e-13);
    EXPECT_NEAR(a.h[40], 0.0015443336122925471, 1e-14);
    const detail::FilterDesign b = detail::design(16000, 32000);
    EXPECT_NEAR(b.h[0], 1.9249359417657886e-05, 1e-15);
    EXPECT_NEAR(b.h[63], 0.8417987354463734, 1e-13);
    EXPECT_NEAR(b.h[40], 0.01543238246754128, 1e-14);
}

TEST(ResamplerDesign, KaiserWindowUsesTheBesselFunction) {
    EXPECT_DOUBLE_EQ(detail::bessel_i0(0.0), 1.0);
    EXPECT_NEAR(detail::bessel_i0(1.0), 1.2660658777520082, 1e-15);
    EXPECT_NEAR(detail::bessel_i0(7.85726), 374.16456274867, 1e-9);
}

// Output j of a unit impulse at frame 0 is the float32 tap h[j * M] (zero once past the filter).
TEST(StreamResampler, ImpulseGivesTheTapsForEveryPair) {
    for (const PairRow& r : kPairs) {
        SCOPED_TRACE(name_of(r));
        const detail::FilterDesign d = detail::design(r.in_rate, r.out_rate);
        std::vector<float> x(600, 0.0f);
        x[0] = 1.0f;
        StreamResampler rs(r.in_rate, r.out_rate);
        const AudioBlock y = rs.process(AudioView::mono(x));
        ASSERT_TRUE(y.one_d);
        ASSERT_EQ(y.frames(), static_cast<std::size_t>((600 * r.L + r.M - 1) / r.M));
        for (std::size_t j = 0; j < y.frames(); ++j) {
            const std::int64_t idx = static_cast<std::int64_t>(j) * r.M;
            const float want = idx < d.n_taps ? static_cast<float>(d.h[static_cast<std::size_t>(idx)]) : 0.0f;
            ASSERT_EQ(y.data[j], want) << "output " << j;
        }
    }
}

// Output j of channel c is the float32 sum over k = 0..K-1 of x[m - (K - 1) + k][c] * bank[p][k] (zeros before
// the stream start), in that order, whatever the channel count (the kernel works on lanes of several channels
// and several outputs at once).
TEST(StreamResampler, EveryChannelCountMatchesThePlainFormula) {
    for (const PairRow& r : kPairs) {
        for (std::size_t C : {std::size_t{1}, std::size_t{4}, std::size_t{5}, std::size_t{12}, std::size_t{70}}) {
            SCOPED_TRACE(name_of(r) + " C=" + std::to_string(C));
            const std::size_t N = 700;
            const std::vector<float> x = noise(N * C, static_cast<unsigned>(C));
            StreamResampler rs(r.in_rate, r.out_rate);
            const AudioBlock y = rs.process(AudioView::interleaved(x, C));
            const auto K = rs.taps_per_branch();
            for (std::size_t j = 0; j < y.frames(); ++j) {
                const std::int64_t u = static_cast<std::int64_t>(j) * r.M;
                const std::int64_t m = u / r.L, p = u % r.L;
                for (std::size_t c = 0; c < C; ++c) {
                    float acc = 0.0f;
                    for (std::int64_t k = 0; k < K; ++k) {
                        const std::int64_t t = m - (K - 1) + k;
                        const float v = t < 0 ? 0.0f : x[static_cast<std::size_t>(t) * C + c];
                        acc += v * rs.bank()[static_cast<std::size_t>(p * K + k)];
                    }
                    ASSERT_EQ(y.at(j, c), acc) << "frame " << j << " channel " << c;
                }
            }
        }
    }
}

// Each kernel the processor runs gives the plain formula's bits on every lane width and its remainders (8, 4 and
// single channels), for outputs filtered in groups sharing one branch, in groups of neighbours and one by one:
// ranges that start mid-stream, at odd outputs, with a branch count (L) from 1 to 160.
TEST(ResamplerKernel, EveryKernelMatchesThePlainFormula) {
    struct Case {
        int in_rate, out_rate;
        std::int64_t j0, j1;
    };
    const Case cases[] = {
        {48000, 16000, 5, 48},   // L = 1: spans of four neighbours, then singles
        {16000, 48000, 7, 50},   // L = 3: spans of twelve, then groups of neighbours, then singles
        {48000, 32000, 0, 13},   // L = 2
        {44100, 48000, 3, 700},  // L = 160: one whole span, then neighbours with their own branches
        {44100, 48000, 11, 14},  // fewer outputs than a group
        {32000, 16000, 40, 40},  // no output
    };
    const std::size_t channel_counts[] = {1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 16, 20, 70};
    for (const detail::FilterKernel kernel : {detail::FilterKernel::portable, detail::FilterKernel::avx}) {
        if (!detail::filter_kernel_available(kernel)) continue;
        for (const Case& cs : cases) {
            const StreamResampler rs(cs.in_rate, cs.out_rate);
            const std::int64_t L = rs.up(), M = rs.down(), K = rs.taps_per_branch();
            const std::int64_t first = (cs.j0 * M) / L - (K - 1);
            const std::int64_t last = ((cs.j1 - 1) * M) / L;
            const auto rows = static_cast<std::size_t>(std::max<std::int64_t>(last - first + 1, 1));
            for (const std::size_t C : channel_counts) {
                SCOPED_TRACE(std::string(kernel == detail::FilterKernel::avx ? "avx " : "portable ") +
                             std::to_string(cs.in_rate) + "->" + std::to_string(cs.out_rate) + " outputs " +
                             std::to_string(cs.j0) + ".." + std::to_string(cs.j1) + " C=" + std::to_string(C));
                const std::vector<float> x = noise(rows * C, static_cast<unsigned>(C + 100));
                detail::FilterJob job;
                job.frames = x.data();
                job.first_frame = first;
                job.channels = C;
                job.bank = rs.bank().data();
                job.L = L;
                job.M = M;
                job.K = K;
                const auto n_out = static_cast<std::size_t>(cs.j1 - cs.j0);
                std::vector<float> y(n_out * C + 1, -7.0f);  // one sentinel past the end
                detail::filter_outputs(kernel, job, cs.j0, cs.j1, y.data());
                ASSERT_EQ(y.back(), -7.0f) << "wrote past the outputs";
                for (std::size_t i = 0; i < n_out; ++i) {
                    const std::int64_t u = (cs.j0 + static_cast<std::int64_t>(i)) * M;
                    const std::int64_t m = u / L, p = u % L;
                    for (std::size_t c = 0; c < C; ++c) {
                        float acc = 0.0f;
                        for (std::int64_t k = 0; k < K; ++k) {
                            const auto row = static_cast<std::size_t>(m - (K - 1) + k - first);
                            acc += x[row * C + c] * rs.bank()[static_cast<std::size_t>(p * K + k)];
                        }
                        ASSERT_EQ(y[i * C + c], acc)
                            << "output " << cs.j0 + static_cast<std::int64_t>(i) << " channel " << c;
                    }
                }
            }
        }
    }
}

TEST(StreamResampler, DcPassesWithUnitGain) {
    for (const PairRow& r : kPairs) {
        SCOPED_TRACE(name_of(r));
        std::vector<float> x(6000, 0.5f);
        const AudioBlock y = resample_oneshot(AudioView::mono(x), r.in_rate, r.out_rate);
        // Away from both edges the DC level is kept (passband ripple of an 80 dB Kaiser design).
        for (std::size_t j = y.frames() / 4; j < 3 * y.frames() / 4; ++j) ASSERT_NEAR(y.data[j], 0.5f, 5e-4f);
    }
}

// Any chunking, empty chunks included, gives the same output as one call (bit for bit: every output is
// computed from the same window in the same order).
TEST(StreamResampler, OutputDoesNotDependOnChunking) {
    const std::size_t C = 3, N = 10000;
    const std::vector<float> x = noise(N * C, 7);
    const std::vector<std::vector<std::size_t>> chunkings = {
        {N},
        {4096, 4096, 1808},
        {0, 1, 2, 1, 0, 4999, 0, 4997},
        {9999, 1, 0},
    };
    for (const PairRow& r : kPairs) {
        StreamResampler whole(r.in_rate, r.out_rate);
        AudioBlock ref = whole.process(AudioView::interleaved(x, C));
        const AudioBlock ref_tail = whole.flush();
        ref.data.insert(ref.data.end(), ref_tail.data.begin(), ref_tail.data.end());
        for (std::size_t ci = 0; ci < chunkings.size(); ++ci) {
            SCOPED_TRACE(name_of(r) + " chunking " + std::to_string(ci));
            StreamResampler rs(r.in_rate, r.out_rate);
            std::vector<float> got;
            std::size_t pos = 0;
            for (std::size_t n : chunkings[ci]) {
                AudioView v{x.data() + pos * C, n, C, false};
                const AudioBlock y = rs.process(v);
                EXPECT_FALSE(y.one_d);
                EXPECT_EQ(y.channels, C);
                got.insert(got.end(), y.data.begin(), y.data.end());
                pos += n;
            }
            ASSERT_EQ(pos, N);
            const AudioBlock tail = rs.flush();
            got.insert(got.end(), tail.data.begin(), tail.data.end());
            ASSERT_EQ(got, ref.data);
        }
        // Random chunk sizes, zeros included.
        std::mt19937 gen(11);
        std::uniform_int_distribution<std::size_t> len(0, 700);
        StreamResampler rs(r.in_rate, r.out_rate);
        std::vector<float> got;
        for (std::size_t pos = 0; pos < N;) {
            const std::size_t n = std::min(len(gen), N - pos);
            const AudioBlock y = rs.process(AudioView{x.data() + pos * C, n, C, false});
            got.insert(got.end(), y.data.begin(), y.data.end());
            pos += n;
        }
        const AudioBlock tail = rs.flush();
        got.insert(got.end(), tail.data.begin(), tail.data.end());
        ASSERT_EQ(got, ref.data) << name_of(r) << " random chunking";
    }
}

TEST(StreamResampler, CumulativeCountsAreExact) {
    StreamResampler rs(48000, 16000);
    const std::vector<float> x(4, 0.25f);
    EXPECT_EQ(rs.process(AudioView::mono({x.data(), 1})).frames(), 1u);
    EXPECT_EQ(rs.process(AudioView::mono({x.data(), 2})).frames(), 0u);
    EXPECT_EQ(rs.process(AudioView::mono({x.data(), 1})).frames(), 1u);

    StreamResampler big(48000, 16000);
    const std::vector<float> y(100000, 0.0f);
    std::size_t total = 0;
    for (std::size_t pos = 0; pos < y.size(); pos += 30000) {
        total += big.process(AudioView::mono({y.data() + pos, std::min<std::size_t>(30000, y.size() - pos)})).frames();
    }
    EXPECT_EQ(total, 33334u);
}

TEST(StreamResampler, ShapesFollowEachChunkAndFlushFollowsTheFirst) {
    StreamResampler rs(48000, 16000);
    const std::vector<float> x(300, 0.1f);
    const AudioBlock a = rs.process(AudioView::mono(x));
    EXPECT_TRUE(a.one_d);
    EXPECT_EQ(a.frames(), 100u);
    const AudioBlock b = rs.process(AudioView::interleaved({x.data(), 30}, 1));
    EXPECT_FALSE(b.one_d);
    EXPECT_EQ(b.frames(), 10u);
    const AudioBlock empty2 = rs.process(AudioView{x.data(), 0, 1, false});
    EXPECT_FALSE(empty2.one_d);
    EXPECT_EQ(empty2.frames(), 0u);
    const AudioBlock tail = rs.flush();
    EXPECT_TRUE(tail.one_d);

    StreamResampler fresh(48000, 16000);
    const AudioBlock f0 = fresh.flush();
    EXPECT_TRUE(f0.one_d);
    EXPECT_EQ(f0.frames(), 0u);
    StreamResampler same(16000, 16000);
    EXPECT_TRUE(same.identity());
    EXPECT_EQ(same.flush().frames(), 0u);
    const AudioBlock pass = same.process(AudioView::interleaved(x, 3));
    EXPECT_EQ(pass.data, x);
    EXPECT_EQ(pass.channels, 3u);
    EXPECT_FALSE(pass.one_d);

    // 300 frames then flush: ceil((300 + 188) / 3) - 100 = 63 frames.
    StreamResampler t(48000, 16000);
    t.process(AudioView::mono(x));
    EXPECT_EQ(t.flush().frames(), 63u);
}

TEST(StreamResampler, EmptyFirstChunkFixesTheChannelCount) {
    StreamResampler rs(48000, 16000);
    const std::vector<float> x(9, 0.0f);
    const AudioBlock e = rs.process(AudioView{x.data(), 0, 2, false});
    EXPECT_EQ(e.frames(), 0u);
    EXPECT_EQ(e.channels, 2u);
    EXPECT_THROW(rs.process(AudioView::interleaved(x, 3)), InvalidValueError);
}

TEST(StreamResampler, ChannelChangeFailsAndLeavesTheStateAlone) {
    StreamResampler rs(48000, 16000);
    const std::vector<float> x2(200, 0.5f), x3(300, 0.5f);
    rs.process(AudioView::interleaved(x2, 2));
    const auto n_in = rs.frames_in();
    const auto j = rs.next_output();
    try {
        rs.process(AudioView::interleaved(x3, 3));
        FAIL() << "no error";
    } catch (const InvalidValueError& e) {
        EXPECT_STREQ(e.what(), "channel count changed mid-stream: 2 -> 3");
    }
    EXPECT_EQ(rs.frames_in(), n_in);
    EXPECT_EQ(rs.next_output(), j);
    EXPECT_NO_THROW(rs.process(AudioView::interleaved(x2, 2)));
    rs.reset();
    EXPECT_EQ(rs.process(AudioView::interleaved(x3, 3)).channels, 3u);
}

TEST(StreamResampler, BadRatesAreRefused) {
    struct Row {
        double in, out;
        const char* msg;
    };
    const Row rows[] = {{0, 16000, "bad rates: 0 -> 16000"},
                        {48000, -1, "bad rates: 48000 -> -1"},
                        {0.9, 16000, "bad rates: 0 -> 16000"}};
    for (const Row& r : rows) {
        try {
            StreamResampler rs(r.in, r.out);
            FAIL() << r.msg;
        } catch (const InvalidValueError& e) {
            EXPECT_STREQ(e.what(), r.msg);
        }
    }
    const std::vector<float> x(3, 1.0f);
    try {
        resample_oneshot(AudioView::mono(x), 0, 0);
        FAIL();
    } catch (const InvalidValueError& e) {
        EXPECT_STREQ(e.what(), "bad rates: 0 -> 0");
    }
    // Fractional rates are truncated: 48000.7 is 48000, so this is identity.
    EXPECT_TRUE(StreamResampler(48000.7, 48000).identity());
}

TEST(StreamResampler, RatePairsWhoseFilterWouldBeHugeAreRefused) {
    // 9999991 and 767999 Hz share no factor with 16000 Hz: hundreds of millions of taps, refused before any
    // allocation. The common recording rates design well within the bound.
    for (const double in : {9999991.0, 767999.0}) {
        try {
            StreamResampler rs(in, 16000);
            ADD_FAILURE() << in;
        } catch (const InvalidValueError& e) {
            EXPECT_EQ(std::string(e.what()), "cannot resample " + std::to_string(static_cast<long>(in)) +
                                                 " Hz to 16000 Hz: its filter would need more than 8388608 taps");
        }
    }
    for (const double in : {44100.0, 88200.0, 96000.0, 192000.0, 352800.0, 768000.0}) {
        const StreamResampler rs(in, 16000);
        EXPECT_LE(rs.up() * rs.taps_per_branch(), detail::MAX_FILTER_TAPS) << in;
    }
}

// A non-finite sample is filtered like any value: it reaches exactly the outputs whose window holds it, in its
// own channel; the stream is clean again afterwards (no state poisoned). The offline driver cleans outputs.
TEST(StreamResampler, NonFiniteInputReachesOnlyItsWindow) {
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
    for (float s : specials) {
        SCOPED_TRACE(std::to_string(s));
        const std::size_t N = 2000, C = 2;
        std::vector<float> x = noise(N * C, 3);
        x[500 * C + 1] = s;  // channel 1, frame 500
        StreamResampler rs(48000, 16000);
        AudioBlock y = rs.process(AudioView::interleaved(x, C));
        // Output j uses frames 3j - 188 .. 3j: frame 500 is in it for j = 167 .. 229.
        for (std::size_t j = 0; j < y.frames(); ++j) {
            EXPECT_TRUE(std::isfinite(y.at(j, 0))) << j;
            const bool hit = j >= 167 && j <= 229;
            EXPECT_EQ(std::isfinite(y.at(j, 1)), !hit) << j;
        }
    }
}

TEST(ResampleOneshot, LengthsAndDelay) {
    struct Row {
        int in, out;
        std::size_t n, want;
    };
    const Row rows[] = {{16000, 48000, 1000, 3000},
                        {48000, 32000, 1001, 667},
                        {48000, 16000, 0, 0},
                        {32000, 48000, 7, 10},
                        {16000, 32000, 1, 2}};
    for (const Row& r : rows) {
        const std::vector<float> x = noise(r.n * 2, 5);
        const AudioBlock y1 = resample_oneshot(AudioView::mono({x.data(), r.n}), r.in, r.out);
        EXPECT_EQ(y1.frames(), r.want) << r.in << "->" << r.out << " n=" << r.n;
        EXPECT_TRUE(y1.one_d);
        const AudioBlock y2 = resample_oneshot(AudioView::interleaved(x, 2), r.in, r.out);
        EXPECT_EQ(y2.frames(), r.want);
        EXPECT_FALSE(y2.one_d);
        EXPECT_EQ(y2.channels, 2u);
    }
    // One-shot output = streaming output (body and tail) from the skipped delay on: 62 frames for 16k->32k.
    for (const PairRow& r : kPairs) {
        const std::vector<float> x = noise(1500, 9);
        StreamResampler rs(r.in_rate, r.out_rate);
        AudioBlock s = rs.process(AudioView::mono(x));
        const AudioBlock t = rs.flush();
        s.data.insert(s.data.end(), t.data.begin(), t.data.end());
        const AudioBlock o = resample_oneshot(AudioView::mono(x), r.in_rate, r.out_rate);
        ASSERT_EQ(o.frames(), static_cast<std::size_t>(1500 * r.L / r.M));
        for (std::size_t j = 0; j < o.frames(); ++j)
            ASSERT_EQ(o.data[j], s.data[j + static_cast<std::size_t>(r.skip)]) << name_of(r) << " frame " << j;
    }
    // Equal rates: the input unchanged, same shape.
    const std::vector<float> x = {1.0f, -2.0f, 3.0f, 4.0f};
    const AudioBlock same = resample_oneshot(AudioView::interleaved(x, 2), 32000, 32000);
    EXPECT_EQ(same.data, x);
    EXPECT_FALSE(same.one_d);
}

}  // namespace
}  // namespace kvr::resampler
