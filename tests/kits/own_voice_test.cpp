// Own-voice removal: after the wearer has talked, the wearer's leak into the ambient beam is at least 10 dB
// lower, a far talker passes within 1 dB, and the output lags by the lookahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dsp/own_voice.h"
#include "scene.h"

namespace {

using namespace kvr::kit_scene;
constexpr double kFs = 16000;
constexpr double kPi = 3.14159265358979323846;

TEST(OwnVoiceRemoval, RemovesTheWearersLeakAndKeepsOthers) {
    // W/Z pair, Z toward the mouth; the mouth sits 35 degrees off the gradient's axis, so the anti-cardioid
    // (W - Z) / 2 leaks the wearer. 0-2 s the wearer talks, 2-3 s a far talker at the side, 3-4 s the wearer.
    const double seconds = 4.0;
    const std::size_t n = static_cast<std::size_t>(seconds * kFs);
    std::vector<float> wearer = speech_like(kFs, seconds, 201, 0.1), far = speech_like(kFs, seconds, 202, 0.05);
    for (std::size_t t = 0; t < n; ++t) {
        const double ts = static_cast<double>(t) / kFs;
        if (ts >= 2.0 && ts < 3.0)
            wearer[t] = 0.0f;
        else
            far[t] = 0.0f;
    }
    const double a = 35.0 * kPi / 180.0;
    const Vec3 axis{0, -1, 0}, mouth{std::sin(a), -std::cos(a), 0}, side{1, 0, 0};
    const auto wz = render(wg_pair(axis), {Source{wearer, mouth, 1.0}, Source{far, side, 1.0}}, kFs, n);
    std::vector<float> p(n), r(n);
    for (std::size_t t = 0; t < n; ++t) {
        p[t] = 0.5f * (wz[0][t] - wz[1][t]);
        r[t] = 0.5f * (wz[0][t] + wz[1][t]);
    }
    for (float la : {11.0f, 32.0f}) {
        SCOPED_TRACE("lookahead " + std::to_string(la));
        kvdsp_ovr_t ovr;
        kvdsp_ovr_init(&ovr, static_cast<float>(kFs), la, 32.0f);
        const std::size_t d = static_cast<std::size_t>(std::lround(la * kFs / 1000.0));
        EXPECT_EQ(ovr.delay, static_cast<int>(d));
        std::vector<float> out(n);
        for (std::size_t f = 0; f < n; f += 128)
            kvdsp_ovr_process(&ovr, p.data() + f, 1, r.data() + f, 1, out.data() + f, 1,
                              static_cast<int>(std::min<std::size_t>(128, n - f)));
        auto seg = [&](double from_s, double to_s) {
            return std::pair<std::size_t, std::size_t>{static_cast<std::size_t>(from_s * kFs),
                                                       static_cast<std::size_t>(to_s * kFs)};
        };
        const auto [f0, f1] = seg(2.2, 2.9);   // far talker only
        const auto [w0, w1] = seg(3.2, 3.95);  // wearer only, after adapting in the first two seconds
        EXPECT_NEAR(power_db(out, f0 + d, f1 + d) - power_db(p, f0, f1), 0.0, 1.0);
        EXPECT_LE(power_db(out, w0 + d, w1 + d) - power_db(p, w0, w1), -10.0);
    }
}

TEST(OwnVoiceRemoval, LookaheadIsClampedAndNonFiniteTakesTheDefault) {
    struct Case {
        float in, dflt;
        int expected;  // samples at 16 kHz
    } cases[] = {
        {2.0f, 32.0f, 80}, {100.0f, 32.0f, 640}, {NAN, 11.0f, 176}, {INFINITY, 32.0f, 512}, {20.0f, 32.0f, 320}};
    for (const Case& c : cases) {
        kvdsp_ovr_t ovr;
        kvdsp_ovr_init(&ovr, 16000.0f, c.in, c.dflt);
        EXPECT_EQ(ovr.delay, c.expected) << c.in;
    }
}

}  // namespace

namespace {

// The taps' update phase and the power sub-blocks carry across calls: any split of the signal into blocks
// gives the same output as 128-sample blocks (up to the rounding of sums gathered in a different order).
TEST(OwnVoiceRemoval, OutputDoesNotDependOnTheBlockLengths) {
    const std::size_t n = static_cast<std::size_t>(1.0 * kFs);
    const std::vector<float> r = speech_like(kFs, 1.0, 211, 0.1);
    const std::vector<float> p = add(speech_like(kFs, 1.0, 212, 0.03), r);  // the wearer leaks into the ambient beam
    std::vector<float> r_scaled(n);
    for (std::size_t t = 0; t < n; ++t) r_scaled[t] = 3.0f * r[t];  // mouth cardioid well above the ambient beam
    kvdsp_ovr_t a, b;
    kvdsp_ovr_init(&a, static_cast<float>(kFs), 11.0f, 32.0f);
    kvdsp_ovr_init(&b, static_cast<float>(kFs), 11.0f, 32.0f);
    std::vector<float> whole(n), split(n);
    for (std::size_t f = 0; f < n; f += 128)
        kvdsp_ovr_process(&a, p.data() + f, 1, r_scaled.data() + f, 1, whole.data() + f, 1,
                          static_cast<int>(std::min<std::size_t>(128, n - f)));
    const int lengths[] = {1, 3, 5, 16, 31, 64, 128, 2, 7, 33, 1, 1, 90};
    std::size_t f = 0;
    for (int k = 0; f < n; ++k) {
        const int m = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(lengths[k % 13]), n - f));
        kvdsp_ovr_process(&b, p.data() + f, 1, r_scaled.data() + f, 1, split.data() + f, 1, m);
        f += static_cast<std::size_t>(m);
    }
    double diff = 0.0;
    for (std::size_t t = 0; t < n; ++t) diff = std::max(diff, static_cast<double>(std::fabs(whole[t] - split[t])));
    EXPECT_LE(diff, 1e-4);
    EXPECT_NE(a.hr[3], 0.0f);  // the taps adapted
}

}  // namespace
