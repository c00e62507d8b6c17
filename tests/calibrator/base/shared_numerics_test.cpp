// The shared facilities of the calibrator: arrays and per-bin views, order statistics and checked linear
// algebra.
#include <gtest/gtest.h>

#include <cmath>

#include "calibrator/base/eigen_blocking.h"
#include "calibrator/base/linalg.h"
#include "calibrator/base/nd_array.h"
#include "calibrator/base/stats.h"

namespace kvr::calibrator {
namespace {

TEST(NdArray, RowMajorWithPerBinViews) {
    using C = std::complex<float>;
    Spectrum<float> X(Shape{3, 4, 2});
    for (Index i = 0; i < X.size(); ++i) X[i] = C(static_cast<float>(i), -1.0f);
    EXPECT_EQ(X(1, 2, 1), C(13.0f, -1.0f));  // (1*4 + 2)*2 + 1
    auto bin = X.bin(1);
    ASSERT_EQ(bin.rows(), 4);
    ASSERT_EQ(bin.cols(), 2);
    EXPECT_EQ(bin(2, 1), X(1, 2, 1));
    bin(0, 0) = C(99.0f, 0.0f);  // the view writes through
    EXPECT_EQ(X(1, 0, 0), C(99.0f, 0.0f));
    const BinGrid<double> grid(Shape{5, 3}, 2.0);
    EXPECT_EQ(grid.bin(4).rows(), 3);
    EXPECT_EQ(grid.bin(4).cols(), 1);
    EXPECT_THROW(NdArray<double>(Shape{2, 2}, std::vector<double>{1.0}), InvalidValueError);
    EXPECT_THROW(NdArray<double>(Shape{-1}), InvalidValueError);
    EXPECT_EQ(NdArray<double>::scalar(4.0).ndim(), 0);
}

TEST(Stats, PercentileTakesTheBranchOfItsFraction) {
    const std::vector<double> values{3.0, 1.0, 4.0, 1.5, 9.0};  // sorted: 1, 1.5, 3, 4, 9
    struct Case {
        double q, expected;
    };
    for (const Case c : {Case{0.0, 1.0}, Case{100.0, 9.0}, Case{50.0, 3.0}, Case{10.0, 1.0 + 0.5 * 0.4},
                         Case{90.0, 9.0 - 5.0 * (1.0 - 0.6)}, Case{62.5, 3.0 + 1.0 * 0.5 - 0.0}}) {
        EXPECT_EQ(percentile(std::span<const double>(values), c.q), c.expected) << c.q;
    }
    // t >= 0.5 interpolates down from b: with a = 0.1 and b = 0.7 at t = 0.75 the two forms round differently.
    const std::vector<double> pair{0.1, 0.7};
    const double a = 0.1, b = 0.7, diff = b - a;
    EXPECT_EQ(percentile(std::span<const double>(pair), 75.0), b - diff * (1.0 - 0.75));
    EXPECT_EQ(percentile(std::span<const double>(pair), 25.0), a + diff * 0.25);
    const std::vector<float> floats{2.0f, 1.0f};
    EXPECT_EQ(percentile(std::span<const float>(floats), 50.0), 1.5);
    EXPECT_TRUE(std::isnan(percentile(std::span<const double>(std::vector<double>{1.0, NAN}), 50.0)));
    EXPECT_THROW((void)percentile(std::span<const double>(), 50.0), InvalidValueError);
    EXPECT_THROW((void)percentile(std::span<const double>(values), 101.0), InvalidValueError);
}

TEST(Stats, MedianAndFirstIndexExtremes) {
    EXPECT_EQ(median(std::span<const double>(std::vector<double>{5.0, 1.0, 3.0})), 3.0);
    EXPECT_EQ(median(std::span<const double>(std::vector<double>{5.0, 1.0, 3.0, 2.0})), 2.5);
    EXPECT_THROW((void)median(std::span<const double>()), InvalidValueError);
    const std::vector<double> ties{1.0, 7.0, -2.0, 7.0, -2.0};
    EXPECT_EQ(argmax(std::span<const double>(ties)), 1u);
    EXPECT_EQ(argmin(std::span<const double>(ties)), 2u);
    const std::vector<double> with_nan{1.0, NAN, 7.0, NAN};
    EXPECT_EQ(argmax(std::span<const double>(with_nan)), 1u);
    EXPECT_EQ(argmin(std::span<const double>(with_nan)), 1u);
    EXPECT_THROW((void)argmax(std::span<const double>()), InvalidValueError);
}

TEST(LinAlg, FailuresRaiseLinAlgError) {
    Eigen::Matrix2d singular;
    singular << 1.0, 2.0, 2.0, 4.0;  // an exact zero pivot
    EXPECT_THROW((void)lu_solve(singular, Eigen::Vector2d(1.0, 1.0)), LinAlgError);
    EXPECT_THROW((void)inverse(singular), LinAlgError);
    Eigen::Matrix2cd indefinite;
    indefinite << 1.0, 0.0, 0.0, -1.0;
    EXPECT_THROW((void)cholesky(indefinite), LinAlgError);

    Eigen::Matrix2d a;
    a << 4.0, 1.0, 1.0, 3.0;
    const Eigen::Vector2d x = lu_solve(a, Eigen::Vector2d(1.0, 2.0));
    EXPECT_NEAR((a * x - Eigen::Vector2d(1.0, 2.0)).norm(), 0.0, 1e-15);
    const Eigen::Matrix2d l = cholesky(a);
    EXPECT_NEAR((l * l.transpose() - a).norm(), 0.0, 1e-15);
    const auto [values, vectors] = eigh(a);
    EXPECT_LT(values(0), values(1));
    EXPECT_NEAR((a * vectors.col(1) - values(1) * vectors.col(1)).norm(), 0.0, 1e-14);
}

// A product's last bits follow how Eigen blocks its inner dimension; the calibrator pins the blocking before main,
// whatever the machine's caches, so that the same input gives the same bits everywhere.
TEST(EigenBlocking, PinnedBeforeMainWhateverTheMachine) {
    EXPECT_EQ(Eigen::l1CacheSize(), EIGEN_L1_BYTES);
    EXPECT_EQ(Eigen::l2CacheSize(), EIGEN_L2_BYTES);
    EXPECT_EQ(Eigen::l3CacheSize(), EIGEN_L3_BYTES);
}

}  // namespace
}  // namespace kvr::calibrator
