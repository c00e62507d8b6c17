// Echo canceller on a synthetic loudspeaker echo: the reference leads its echo by 140 samples at 48 kHz
// (46.7 at 16 kHz) plus two early reflections; after two seconds the echo is at least 15 dB down, near-end
// talk disturbs it only until the talk stops, and a silent reference passes the beam bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/echo_canceller.h"
#include "scene.h"

namespace {

using namespace kvr::kit_scene;
constexpr double kFs = 16000;

// Echo of r: direct path 140/3 samples late (the 48 kHz lead at 16 kHz) and reflections 0.6 ms and 1.4 ms later.
std::vector<float> echo_of(const std::vector<float>& r) {
    const double lead = 140.0 / 3.0;
    std::vector<float> e(r.size());
    for (std::size_t t = 0; t < r.size(); ++t) {
        const double tt = static_cast<double>(t);
        e[t] = static_cast<float>(0.5 * read_fractional(r, tt - lead) + 0.25 * read_fractional(r, tt - lead - 9.6) -
                                  0.12 * read_fractional(r, tt - lead - 22.4));
    }
    return e;
}

std::vector<float> run(kvdsp_aec_t& aec, const std::vector<float>& b, const std::vector<float>& r) {
    std::vector<float> out(b.size());
    for (std::size_t f = 0; f < b.size(); f += 128) {
        const int n = static_cast<int>(std::min<std::size_t>(128, b.size() - f));
        kvdsp_aec_process(&aec, b.data() + f, 1, r.data() + f, 1, out.data() + f, 1, n);
    }
    return out;
}

TEST(EchoCanceller, RemovesAtLeast15DbOfEchoAfterTwoSeconds) {
    struct Case {
        const char* name;
        std::vector<float> far;
    } cases[] = {
        {"far-end vowels with pink noise", add(vowel_drone(kFs, 4.0, 11, 0.1), pink_noise(kFs, 4.0, 12, 0.03))},
        {"far-end syllables", add(speech_like(kFs, 4.0, 13, 0.1), white_noise(kFs, 4.0, 14, 0.003))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> echo = echo_of(c.far);
        const std::vector<float> b = add(echo, white_noise(kFs, 4.0, 15, 0.0005));
        kvdsp_aec_t aec;
        kvdsp_aec_init(&aec, static_cast<float>(kFs));
        const std::vector<float> out = run(aec, b, c.far);
        EXPECT_NEAR(aec.delay, 43, 2);  // peak at the 47-sample lead, less the 4-sample margin
        const std::size_t from = static_cast<std::size_t>(2.0 * kFs);
        EXPECT_GE(power_db(b, from, b.size()) - power_db(out, from, out.size()), 15.0);
    }
}

TEST(EchoCanceller, RecoversWithinHalfASecondAfterNearEndTalk) {
    const std::size_t n = static_cast<std::size_t>(4.0 * kFs);
    const std::vector<float> far = add(vowel_drone(kFs, 4.0, 21, 0.1), pink_noise(kFs, 4.0, 22, 0.03));
    const std::vector<float> echo = echo_of(far);
    std::vector<float> near = speech_like(kFs, 4.0, 23, 0.1);
    for (std::size_t t = 0; t < n; ++t)
        if (t < static_cast<std::size_t>(2.0 * kFs) || t >= static_cast<std::size_t>(3.0 * kFs))
            near[t] = 0.0f;  // talk 2-3 s
    const std::vector<float> b = add(echo, near);
    kvdsp_aec_t aec;
    kvdsp_aec_init(&aec, static_cast<float>(kFs));
    const std::vector<float> out = run(aec, b, far);
    // The canceller is linear in b: what is left of the echo is the output less the near-end speech.
    std::vector<float> residual(n);
    for (std::size_t t = 0; t < n; ++t) residual[t] = out[t] - near[t];
    const std::size_t from = static_cast<std::size_t>(3.5 * kFs);
    EXPECT_GE(power_db(echo, from, n) - power_db(residual, from, n), 15.0);
}

TEST(EchoCanceller, SilentReferencePassesTheBeamUnchanged) {
    const std::vector<float> b = speech_like(kFs, 1.2, 31, 0.1);
    const std::vector<float> r(b.size(), 0.0f);
    kvdsp_aec_t aec;
    kvdsp_aec_init(&aec, static_cast<float>(kFs));
    const std::vector<float> out = run(aec, b, r);
    EXPECT_EQ(0, std::memcmp(out.data(), b.data(), b.size() * sizeof(float)));
    EXPECT_EQ(aec.delay, 0);
}

TEST(EchoCanceller, ResetForgetsTheEchoPath) {
    const std::vector<float> far = vowel_drone(kFs, 1.0, 41, 0.1);
    const std::vector<float> b = echo_of(far);
    kvdsp_aec_t aec;
    kvdsp_aec_init(&aec, static_cast<float>(kFs));
    (void)run(aec, b, far);
    EXPECT_GT(aec.delay, 0);
    kvdsp_aec_reset(&aec);
    EXPECT_EQ(aec.delay, 0);
    for (float h : aec.hr) EXPECT_EQ(h, 0.0f);
}

}  // namespace

namespace {

// Groups of samples, the correlator's words and the filter's sub-blocks carry across calls: any split of the
// signal into blocks gives the same output as 128-sample blocks (up to the rounding of sums gathered in a
// different order). The echo arrives 3 samples late, inside the filter's span at bulk delay 0, so the delay
// search (which runs between calls) never moves the filter.
TEST(EchoCanceller, OutputDoesNotDependOnTheBlockLengths) {
    const std::vector<float> far = add(vowel_drone(kFs, 2.0, 51, 0.1), pink_noise(kFs, 2.0, 52, 0.03));
    std::vector<float> echo(far.size(), 0.0f);
    for (std::size_t t = 3; t < far.size(); ++t) echo[t] = 0.5f * far[t - 3] - 0.2f * (t >= 9 ? far[t - 9] : 0.0f);
    const std::vector<float> b = add(echo, white_noise(kFs, 2.0, 53, 0.001));
    kvdsp_aec_t whole_aec, split_aec;
    kvdsp_aec_init(&whole_aec, static_cast<float>(kFs));
    kvdsp_aec_init(&split_aec, static_cast<float>(kFs));
    const std::vector<float> whole = run(whole_aec, b, far);
    std::vector<float> split(b.size());
    const int lengths[] = {1, 3, 5, 16, 31, 64, 128, 2, 7, 33, 1, 1, 90};
    std::size_t f = 0;
    for (int k = 0; f < b.size(); ++k) {
        const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(lengths[k % 13]), b.size() - f));
        kvdsp_aec_process(&split_aec, b.data() + f, 1, far.data() + f, 1, split.data() + f, 1, n);
        f += static_cast<std::size_t>(n);
    }
    ASSERT_EQ(whole_aec.delay, 0);
    ASSERT_EQ(split_aec.delay, 0);
    double diff = 0.0;
    for (std::size_t t = 0; t < b.size(); ++t)
        diff = std::max(diff, static_cast<double>(std::fabs(whole[t] - split[t])));
    EXPECT_LE(diff, 1e-4);
    const std::size_t from = static_cast<std::size_t>(1.0 * kFs);
    EXPECT_GE(power_db(b, from, b.size()) - power_db(split, from, split.size()), 15.0);  // and it cancels
}

}  // namespace
