// Product calibration end to end on a generated 3QUEST take of an omni with three raw figure-eights (the +X one
// mounted reversed), and its refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "calibrator/product/product.h"
#include "calibrator/takes/take.h"
#include "take_generator.h"

namespace kvr::calibrator {
namespace {

using take::Take;
using take::load_take;

const Take& lab_take() {
    static const Take take = [] {
        test::TakeSpec spec;
        spec.sr = 16000;
        spec.seconds = 17.0;
        spec.capsules = test::omni_with_raw_figure8s(3);
        spec.gains = {1.0, 1.0, -1.0, 1.0};
        static const test::GeneratedTake generated = test::generate_take(spec);
        return load_take(generated.folder);
    }();
    return take;
}

TEST(CalibrateProduct, RecordOfAFourCapsuleTake) {
    const Take& take = lab_take();
    const CalFile cal = calibrate_product(take.dut, take.sr, {0, 1, 2, 3}, take.spans, take.ref, "Lab Dev", "gbf");
    EXPECT_EQ(cal.channels, (std::vector<long long>{0, 1, 2, 3}));
    EXPECT_FALSE(cal.g_wpe.has_value());
    EXPECT_EQ(cal.meta["name"], "Lab Dev");
    EXPECT_EQ(cal.meta["kit"], "gbf");
    EXPECT_EQ(cal.meta["preset"], "stream_live");
    EXPECT_EQ(cal.meta["eq_target"], "3QUEST reference speech");
    EXPECT_EQ(cal.meta["take_channels"], 4);
    ASSERT_TRUE(cal.meta.contains("front"));
    const auto& front = cal.meta["front"];
    EXPECT_EQ(front["omni"], 0);
    const auto& grads = front["grads"];
    for (std::size_t j = 0; j < grads.size(); ++j) {
        EXPECT_EQ(front["sign"][j].get<double>(), grads[j] == 2 ? -1.0 : 1.0) << "capsule " << grads[j];
    }
    EXPECT_TRUE(std::isfinite(cal.meta["talker_level_db"].get<double>()));
    EXPECT_TRUE(std::isfinite(cal.meta["speech_band_db"].get<double>()));
    // The measured keys follow the pipeline's own, in order.
    std::vector<std::string> keys;
    for (const auto& item : cal.meta.items()) keys.push_back(item.key());
    const std::vector<std::string> tail = {"name",  "kit",           "preset",          "eq_target",
                                           "front", "take_channels", "talker_level_db", "speech_band_db"};
    ASSERT_GE(keys.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(keys.end() - static_cast<long>(tail.size()), keys.end()), tail);
    ASSERT_TRUE(cal.phi_prior.has_value());
    const auto& P = *cal.phi_prior;
    ASSERT_EQ(P.shape(), (Shape{cal.nfft / 2 + 1, 4, 4}));
    for (Index k = 1; k < P.dim(0); ++k) {
        double trace = 0.0;
        for (Index m = 0; m < 4; ++m) trace += P(k, m, m).real();
        EXPECT_NEAR(trace, 1.0, 1e-9) << k;
    }
}

// Three omni capsules calibrated on two of them: no capsule is directional, so no front signature.
TEST(CalibrateProduct, OmniCapsulesLeaveNoFrontKey) {
    test::TakeSpec spec;
    spec.seconds = 17.0;
    spec.capsules = {kit_scene::Capsule{}, kit_scene::Capsule{}, kit_scene::Capsule{}};
    spec.self_noise_rms = 1e-4;
    const test::GeneratedTake generated = test::generate_take(spec);
    const Take take = load_take(generated.folder);
    const CalFile cal = calibrate_product(take.dut, take.sr, {2, 0}, take.spans, take.ref, "Omnis");
    EXPECT_EQ(cal.channels, (std::vector<long long>{2, 0}));
    EXPECT_FALSE(cal.meta.contains("front"));
    EXPECT_EQ(cal.meta["take_channels"], 3);
    EXPECT_EQ(cal.meta["kit"], "");
    EXPECT_TRUE(std::isfinite(cal.meta["talker_level_db"].get<double>()));
    ASSERT_TRUE(cal.phi_prior.has_value());
    EXPECT_EQ(cal.phi_prior->shape(), (Shape{cal.nfft / 2 + 1, 2, 2}));
}

TEST(CalibrateProduct, RefusalsInWords) {
    const Take& take = lab_take();
    try {
        check_calibrated_channels({0, 2}, {0, 1, 2});
        FAIL() << "no error";
    } catch (const InvalidValueError& e) {
        EXPECT_STREQ(e.what(), "calibration kept [0, 2] of [0, 1, 2]");
    }
    EXPECT_THROW(check_calibrated_channels({1, 0}, {0, 1}), InvalidValueError);
    Spans no_noise = take.spans;
    no_noise.erase("noise");
    try {
        calibrate_product(take.dut, take.sr, {0, 1}, no_noise, take.ref);
        FAIL() << "no error";
    } catch (const InvalidValueError& e) {
        EXPECT_STREQ(e.what(), "the take's spans have no 'noise' entry");
    }
    EXPECT_THROW(calibrate_product(take.dut, take.sr, {0, 1}, take.spans, take.ref, "", "", "fast"),
                 PresetMissingError);
    EXPECT_THROW(calibrate_product(take.dut, take.sr, {0, 1}, take.spans, take.ref, "", "", "stream_live", 5),
                 InvalidValueError);
}

}  // namespace
}  // namespace kvr::calibrator
