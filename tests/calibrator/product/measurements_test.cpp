// The measurements of a product calibration: the front signature of a rendered omni + figure-eight device (one
// capsule mounted reversed) and the noise field's shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "calibrator/product/product.h"
#include "calibrator/product/product_internal.h"
#include "calibrator/stream/stream.h"
#include "calibrator/stream/stream_internal.h"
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

TEST(FrontSignature, LobesRoundHalfEvenOnTheExactValue) {
    // {value, rounded}: exact binary ties go to the even digit; 0.2345 and 1.0005 lie just below their ties.
    const std::vector<std::pair<double, double>> cases = {{0.0625, 0.062}, {0.1875, 0.188}, {-0.3125, -0.312},
                                                          {0.2345, 0.234}, {1.0005, 1.0},   {0.0005, 0.001},
                                                          {-0.0995, -0.1}, {0.4445, 0.445}};
    for (const auto& [value, rounded] : cases) EXPECT_EQ(product_detail::round3_half_even(value), rounded) << value;
}

// The worked example: a clean prefix of 0-7.5 s at 48 kHz, nfft 1024, hop 512.
TEST(TalkerLevels, WorkedExampleCounts) {
    using namespace product_detail;
    const auto [a, b] = span_rows({0.0, 7.5}, 48000, 400000);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 360000);
    const Index fed = talker_feed_length(400000, b, 1024);
    EXPECT_EQ(fed, 362048);
    EXPECT_EQ(talker_feed_length(100000, b, 1024), 100000) << "a shorter take is fed whole";
    const std::vector<Index> blocks = talker_feed_blocks(fed);
    ASSERT_EQ(blocks.size(), 76u);
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), Index{4800}), 75);
    EXPECT_EQ(blocks.back(), 2048);

    // 703 blocks starting at 0 ... 359424: mark the last one and the samples after it.
    std::vector<double> y(static_cast<std::size_t>(fed), 1.0);
    std::fill(y.begin() + 359424, y.begin() + 359936, 2.0);
    std::fill(y.begin() + 359936, y.end(), 100.0);
    const std::vector<double> p = hop_block_powers(y, a, b, 512);
    ASSERT_EQ(p.size(), 703u);
    EXPECT_EQ(p.back(), 4.0);
    EXPECT_EQ(p[701], 1.0);
    EXPECT_EQ(trace_record_range(a, b, 512, 712), (std::pair<Index, Index>{0, 703})) << "records 0-702";
    EXPECT_EQ(trace_record_range(1000, b, 512, 712).first, 1) << "a span starting inside a hop";
    EXPECT_EQ(trace_record_range(a, b, 512, 500), (std::pair<Index, Index>{0, 500})) << "only records that exist";
}

TEST(TalkerLevels, BlocksAndActivityAtTheEdges) {
    using namespace product_detail;
    const std::vector<double> y(4096, 0.5);
    EXPECT_EQ(hop_block_powers(y, 100, 100 + 1024, 512).size(), 1u) << "2*hop samples: one block";
    EXPECT_EQ(hop_block_powers(y, 100, 100 + 1025, 512).size(), 2u) << "2*hop + 1 samples: two blocks";
    EXPECT_EQ(hop_block_powers(y, 0, 9000, 512).size(), 7u) << "the segment ends with the output";
    EXPECT_THROW(hop_block_powers(y, 0, 512, 512), InvalidValueError) << "one hop: no block";
    EXPECT_THROW(hop_block_powers(y, 3800, 9000, 512), InvalidValueError) << "starting within a hop of the end";

    EXPECT_EQ(mean_above_median({1.0, 2.0, 3.0, 4.0}), 3.5);
    EXPECT_EQ(mean_above_median({1.0, 3.0}), 3.0) << "the louder of two blocks";
    const std::string no_activity = "the clean prefix holds no speech activity; the talker level cannot be measured";
    for (const std::vector<double>& values : std::vector<std::vector<double>>{{0.25}, {2.0, 2.0, 2.0}, {0.0, 0.0}}) {
        try {
            mean_above_median(values);
            ADD_FAILURE() << "no error for " << values.size() << " values";
        } catch (const InvalidValueError& e) {
            EXPECT_EQ(e.what(), no_activity);
        }
    }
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
