// Echo canceller on a synthetic loudspeaker echo: the reference leads its echo by 140 samples at 48 kHz
// (46.7 at 16 kHz) plus two early reflections; after two seconds the echo is at least 15 dB down, near-end
// talk disturbs it only until the talk stops, and a silent reference passes the beam bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dsp/echo_canceller.h"
#include "scene.h"

namespace {

using namespace kvr::kit_scene;
constexpr double kFs = 16000;

// Echo of r: direct path 140/3 samples late (the 48 kHz lead at 16 kHz) and reflections 0.6 ms and 1.4 ms later.
std::vector<float> echo_of(const std::vector<float> &r) {
    const double lead = 140.0 / 3.0;
    std::vector<float> e(r.size());
    for (std::size_t t = 0; t < r.size(); ++t) {
        const double tt = static_cast<double>(t);
        e[t] = static_cast<float>(0.5 * read_fractional(r, tt - lead) + 0.25 * read_fractional(r, tt - lead - 9.6) -
                                  0.12 * read_fractional(r, tt - lead - 22.4));
    }
    return e;
}

std::vector<float> run(kvdsp_aec_t &aec, const std::vector<float> &b, const std::vector<float> &r) {
    std::vector<float> out(b.size());
    for (std::size_t f = 0; f < b.size(); f += 128) {
        const int n = static_cast<int>(std::min<std::size_t>(128, b.size() - f));
        kvdsp_aec_process(&aec, b.data() + f, 1, r.data() + f, 1, out.data() + f, 1, n);
    }
    return out;
}

TEST(EchoCanceller, RemovesAtLeast15DbOfEchoAfterTwoSeconds) {
    struct Case {
        const char *name;
        std::vector<float> far;
    } cases[] = {
        {"far-end vowels with pink noise", add(vowel_drone(kFs, 4.0, 11, 0.1), pink_noise(kFs, 4.0, 12, 0.03))},
        {"far-end syllables", add(speech_like(kFs, 4.0, 13, 0.1), white_noise(kFs, 4.0, 14, 0.003))},
    };
    for (const Case &c : cases) {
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
        if (t < static_cast<std::size_t>(2.0 * kFs) || t >= static_cast<std::size_t>(3.0 * kFs)) near[t] = 0.0f;  // talk 2-3 s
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
