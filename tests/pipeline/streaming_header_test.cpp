// streaming.h alone gives the package's four public names, and they work together: both estimator streams take
// blocks at REQUIRED_SR from the shipped module and refuse what they cannot take with AlgoInputError.
#include "pipeline/streaming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

using kvr::streaming::AlgoInputError;
using kvr::streaming::PellavineDoaLightStream;
using kvr::streaming::PellavineDoaStream;
using kvr::streaming::REQUIRED_SR;

TEST(StreamingPackage, NamesItsFourPublicNames) {
    static_assert(std::is_base_of_v<kvr::InvalidValueError, AlgoInputError>);
    static_assert(REQUIRED_SR == 48000);
    static_assert(std::is_base_of_v<kvr::doa_estimator::DoaEstimatorStream, PellavineDoaStream>);
    static_assert(std::is_base_of_v<kvr::doa_estimator::DoaEstimatorStream, PellavineDoaLightStream>);

    // A tenth of a second of a tone in W and X at the rate the streams take.
    std::vector<float> w(REQUIRED_SR / 10), x(w.size()), y(w.size(), 0.0f);
    for (std::size_t i = 0; i < w.size(); ++i) {
        w[i] = 0.1f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / REQUIRED_SR));
        x[i] = w[i];
    }
    const auto view = [](const std::vector<float>& v) { return kvr::dsp::AudioView{v.data(), v.size(), 1, true}; };
    std::vector<float> broken = w;
    broken[100] = std::numeric_limits<float>::quiet_NaN();

    PellavineDoaStream full;
    PellavineDoaLightStream planar;
    for (kvr::doa_estimator::DoaEstimatorStream* stream :
         std::initializer_list<kvr::doa_estimator::DoaEstimatorStream*>{&full, &planar}) {
        const kvr::doa_estimator::PellavineReading reading = stream->chunk(view(w), view(x), view(y), view(y));
        EXPECT_TRUE(std::isfinite(reading.azimuth_deg));
        EXPECT_TRUE(std::isfinite(reading.elevation_deg));
        EXPECT_TRUE(std::isfinite(reading.intensity));
        EXPECT_THROW(stream->chunk(view(broken), view(x), view(y), view(y)), AlgoInputError);
    }
}

}  // namespace
