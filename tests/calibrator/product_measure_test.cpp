// The measurements of a product calibration: the front signature of a rendered omni + figure-eight device (one
// capsule mounted reversed) and the noise field's shape.
#include <gtest/gtest.h>

#include <cmath>

#include "calibrator/product.h"
#include "calibrator/stream.h"
#include "calibrator/stream_internal.h"
#include "calibrator_scenes.h"
#include "scene.h"
#include "stream_fixtures.h"
#include "take_generator.h"

namespace kvr::calibrator {
namespace {

// Three seconds of a talker in front of an omni and three raw figure-eights (+Y, +X, +Z), 16 kHz; the
// figure-eight in column `reversed` mounted the other way round (its output negated).
NdArray<double> device_take(int reversed) {
    const double fs = 16000.0;
    kit_scene::Source talker;
    talker.signal = kit_scene::speech_like(fs, 3.0, 11, 0.1);
    talker.direction = {0.35, 0.85, 0.4};
    std::vector<std::vector<float>> channels =
        kit_scene::render(test::omni_with_raw_figure8s(3), {talker}, fs, talker.signal.size());
    for (float& v : channels[static_cast<std::size_t>(reversed)]) v = -v;
    return test::samples(channels);
}

TEST(FrontSignature, SignsFollowTheMounting) {
    const auto record = front_signature(device_take(2), 16000, 512, {0.0, 3.0});
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)["omni"], 0);
    EXPECT_EQ((*record)["grads"], nlohmann::ordered_json({1, 2, 3}));
    EXPECT_EQ((*record)["sign"], nlohmann::ordered_json({1.0, -1.0, 1.0}));
    const std::vector<std::string> keys = {"omni", "grads", "sign", "lobe"};
    std::vector<std::string> got;
    for (const auto& item : record->items()) got.push_back(item.key());
    EXPECT_EQ(got, keys);
    for (std::size_t j = 0; j < 3; ++j) {
        const double lobe = (*record)["lobe"][j].get<double>();
        EXPECT_EQ(lobe > 0, (*record)["sign"][j].get<double>() > 0);
        EXPECT_GE(std::abs(lobe), MIN_LOBE);
        EXPECT_LE(std::abs(lobe), 1.0);
        EXPECT_NEAR(lobe * 1000.0, std::round(lobe * 1000.0), 1e-6) << "rounded to 3 decimals";
    }
    // The omni named by the product is taken as given.
    const auto hinted = front_signature(device_take(2), 16000, 512, {0.0, 3.0}, 0);
    EXPECT_EQ(hinted, record);
}

TEST(FrontSignature, NoneWithoutADecidedLobe) {
    const NdArray<double> x = device_take(1);
    EXPECT_FALSE(front_signature(x, 16000, 512, {2.0, 1.0}).has_value()) << "empty span";
    EXPECT_FALSE(front_signature(x, 16000, 512, {5.0, 6.0}).has_value()) << "span past the end";
    NdArray<double> omnis(Shape{x.dim(0), 2});
    for (Index i = 0; i < x.dim(0); ++i) omnis(i, Index{0}) = omnis(i, Index{1}) = x(i, Index{0});
    EXPECT_FALSE(front_signature(omnis, 16000, 512, {0.0, 3.0}).has_value()) << "omni capsules only";
    EXPECT_THROW(front_signature(x, 16000, 512, {0.0, 3.0}, 4), InvalidValueError);
}

TEST(ProductSpans, TruncatedTowardZero) {
    EXPECT_EQ(span_rows({0.29, 1.0}, 48000, 100000), (std::pair<Index, Index>{13919, 48000}));
    EXPECT_EQ(span_rows({7.5, 20.0}, 48000, 400000), (std::pair<Index, Index>{360000, 400000}));
    EXPECT_EQ(span_rows({3.0, 1.0}, 48000, 400000), (std::pair<Index, Index>{144000, 144000}));
}

TEST(NoiseFieldShape, TraceOneHermitianAndEdgeCases) {
    const NdArray<double> x = device_take(1);
    const auto P = noise_field_shape_(x, 16000, 512, 256, {0.5, 2.5});
    ASSERT_EQ(P.shape(), (Shape{257, 4, 4}));
    for (Index k = 1; k < 257; ++k) {
        double trace = 0.0;
        for (Index m = 0; m < 4; ++m) {
            trace += P(k, m, m).real();
            EXPECT_GE(P(k, m, m).real(), 0.0);
            for (Index n = 0; n < 4; ++n) EXPECT_EQ(P(k, n, m), std::conj(P(k, m, n)));
        }
        EXPECT_NEAR(trace, 1.0, 1e-12) << k;
    }
    NdArray<double> twins(Shape{x.dim(0), 2});
    for (Index i = 0; i < x.dim(0); ++i) twins(i, Index{0}) = twins(i, Index{1}) = x(i, Index{0});
    const auto Q = noise_field_shape_(twins, 16000, 512, 256, {0.5, 2.5});
    for (Index i = 0; i < Q.size(); i += 97) EXPECT_NEAR(std::abs(Q[i] - 0.5), 0.0, 1e-12);
    const auto empty = noise_field_shape_(x, 16000, 512, 256, {2.0, 2.0});
    EXPECT_EQ(empty.dim(0), 257);
    for (Index i = 0; i < empty.size(); ++i) EXPECT_EQ(empty[i], std::complex<double>(0.0, 0.0));
    EXPECT_THROW(noise_field_shape_(x, 16000, 512, 0, {0.0, 1.0}), InvalidValueError);
}

TEST(TalkerLevels, FollowTheTalkerAndRefuseSilence) {
    const CalFile cal = test::scene_calibration(0.001);
    test::Scene scene = test::two_capsule_scene(3.0, 0.001, {{0.0, 2.5}});
    const auto [talker_db, band_db] = talker_levels_(cal, scene.x, 16000, {0.0, 2.5});
    EXPECT_TRUE(std::isfinite(talker_db));
    EXPECT_TRUE(std::isfinite(band_db));
    EXPECT_LT(talker_db, 0.0);
    NdArray<double> louder = scene.x;
    for (Index i = 0; i < louder.size(); ++i) louder[i] *= 2.0;
    const auto [louder_db, louder_band_db] = talker_levels_(cal, louder, 16000, {0.0, 2.5});
    EXPECT_NEAR(louder_db - talker_db, 6.02, 0.5);
    EXPECT_NEAR(louder_band_db - band_db, 6.02, 0.5);

    const std::string no_activity = "the clean prefix holds no speech activity; the talker level cannot be measured";
    const auto message_of = [&](const NdArray<double>& x, std::pair<double, double> span) {
        try {
            talker_levels_(cal, x, 16000, span);
        } catch (const InvalidValueError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message_of(NdArray<double>(Shape{48000, 2}), {0.0, 2.0}), no_activity) << "digital silence";
    EXPECT_EQ(message_of(scene.x, {0.5, 0.5 + 512.0 / 16000.0}), no_activity) << "2*hop samples: one block";
    EXPECT_NE(message_of(scene.x, {0.5, 0.5 + 256.0 / 16000.0}), "no error") << "one hop: no block";
}

TEST(TalkerLevels, SpeechBandOfTheEngineAt48k) {
    const stream::UBFStream engine(test::hand_calibration(2, 1024, 512, 48000), product_config(), 48000, true, false);
    const stream::Mask& band = engine.state().speech_band;
    ASSERT_EQ(band.size(), 513u);
    std::vector<std::size_t> bins;
    for (std::size_t k = 0; k < band.size(); ++k) {
        if (band[k]) bins.push_back(k);
    }
    ASSERT_EQ(bins.size(), 79u);
    EXPECT_EQ(bins.front(), 7u);
    EXPECT_EQ(bins.back(), 85u);
}

}  // namespace
}  // namespace kvr::calibrator
