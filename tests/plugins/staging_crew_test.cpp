// The staging crew: every float of each copy lands where it belongs and nothing past it, whatever the length
// against its slices, copy after copy, with helpers or none; a finish without a copy, and destruction with a
// copy under way, are harmless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "plugins/staging_crew.h"

namespace kvr::plugin {
namespace {

constexpr std::size_t SLICE = StagingCrew::SLICE;

TEST(StagingCrew, EveryCopyIsWholeAndNothingPastIt) {
    constexpr float UNTOUCHED = -7.0f;
    std::vector<float> src(5 * SLICE + 99);
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<float>(i % 1009) + 0.5f;
    for (const std::size_t helpers : {0u, 1u, 3u}) {
        StagingCrew crew(helpers);
        crew.finish();  // none under way
        for (int round = 0; round < 3; ++round) {
            for (const std::size_t n : {std::size_t{0}, std::size_t{1}, SLICE - 1, SLICE, SLICE + 1, 5 * SLICE + 99}) {
                SCOPED_TRACE(std::to_string(helpers) + " helpers, " + std::to_string(n) + " floats");
                const std::size_t from = round;  // a source that starts off a slice's edge too
                const std::size_t len = std::min(n, src.size() - from);
                std::vector<float> dst(len + 16, UNTOUCHED);
                crew.start(src.data() + from, dst.data(), len);
                crew.finish();
                ASSERT_TRUE(std::equal(dst.begin(), dst.begin() + static_cast<std::ptrdiff_t>(len),
                                       src.begin() + static_cast<std::ptrdiff_t>(from)));
                ASSERT_TRUE(std::all_of(dst.begin() + static_cast<std::ptrdiff_t>(len), dst.end(),
                                        [](float v) { return v == UNTOUCHED; }));
            }
        }
    }
}

TEST(StagingCrew, DestructionFinishesTheCopyUnderWay) {
    std::vector<float> src(4 * SLICE, 2.5f);
    std::vector<float> dst(src.size(), 0.0f);
    {
        StagingCrew crew(2);
        crew.start(src.data(), dst.data(), src.size());
    }
    EXPECT_EQ(dst, src);
}

}  // namespace
}  // namespace kvr::plugin
