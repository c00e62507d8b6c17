// streaming.h alone gives the package's four public names.
#include "pipeline/streaming.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

TEST(StreamingPackage, NamesItsFourPublicNames) {
    static_assert(std::is_base_of_v<kvr::InvalidValueError, kvr::streaming::AlgoInputError>);
    static_assert(kvr::streaming::REQUIRED_SR == 48000);
    static_assert(std::is_base_of_v<kvr::doa_estimator::DoaEstimatorStream, kvr::streaming::PellavineDoaStream>);
    static_assert(std::is_base_of_v<kvr::doa_estimator::DoaEstimatorStream, kvr::streaming::PellavineDoaLightStream>);
    SUCCEED();
}

}  // namespace
