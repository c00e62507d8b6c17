// Products in parts with Eigen's bits: every element of S^H * B, S * G and X - S * G, computed in ranges of rows
// (and of columns for S^H * B) of odd and even sizes, in the 256-bit and the baseline form, compared bit for bit
// with Eigen's own product over shapes from one depth step to several of Eigen's depth blocks, column counts of
// every remainder modulo four, and the small shapes Eigen computes otherwise (one row or column, rows + depth +
// columns < 20).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "calibrator/base/exact_product_internal.h"

namespace kvr::calibrator::exact_product {
namespace {

using Cd = std::complex<double>;

// Gaussian entries, with exact zeros and negative zeros in places: the signs of zero sums must match too.
MatCd random_matrix(Index rows, Index cols, std::mt19937& rng) {
    std::normal_distribution<double> n(0.0, 1.0);
    std::uniform_int_distribution<int> pick(0, 15);
    MatCd m(rows, cols);
    for (Index j = 0; j < cols; ++j) {
        for (Index i = 0; i < rows; ++i) {
            const int p = pick(rng);
            m(i, j) = p == 0 ? Cd(0.0, -0.0) : p == 1 ? Cd(-0.0, 0.0) : Cd(n(rng), n(rng));
        }
    }
    return m;
}

// Equal bits, or NaN in both (a NaN's sign is not reproduced).
bool same_bits_or_both_nan(const MatCd& a, const MatCd& b) {
    if (a.rows() != b.rows() || a.cols() != b.cols()) return false;
    const double* x = reinterpret_cast<const double*>(a.data());
    const double* y = reinterpret_cast<const double*>(b.data());
    for (Index i = 0; i < 2 * a.size(); ++i) {
        if (std::memcmp(x + i, y + i, sizeof(double)) != 0 && !(std::isnan(x[i]) && std::isnan(y[i]))) return false;
    }
    return true;
}

bool same_bits(const MatCd& a, const MatCd& b) {
    return a.rows() == b.rows() && a.cols() == b.cols() &&
           std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.size()) * sizeof(Cd)) == 0;
}

// Row ranges of [0, m): one range, then cuts at odd and even places.
std::vector<std::vector<Index>> cuts_of(Index m) {
    std::vector<std::vector<Index>> out{{0, m}};
    if (m > 3) out.push_back({0, 1, m / 2, m});
    if (m > 7) out.push_back({0, 3, 4, std::max<Index>(4, m / 3 + 1), m - 2, m});
    return out;
}

struct Shape3 {
    Index m, k, n;  // result rows, depth, result columns
};

// Depths around Eigen's depth block for these products (608 double-complex steps for a 48 KiB L1, 408 for
// 32 KiB) and its multiples of eight; column counts of every remainder modulo four.
const std::vector<Shape3> kShapes = {
    {80, 2813, 80}, {80, 2813, 8},  {120, 1000, 120}, {37, 409, 5},   {33, 817, 7}, {40, 408, 6},   {2, 3000, 2},
    {3, 5, 17},     {9, 1, 11},     {10, 19, 10},     {2, 16, 2},     {64, 7, 3},   {13, 8, 13},    {21, 400, 4},
    {6, 4096, 9},   {50, 1225, 1},  {1, 300, 40},     {4, 5, 6},      {7, 3, 2},    {120, 37, 119}, {5, 2000, 12},
    {11, 823, 14},  {2813, 80, 8},  {2813, 80, 3},    {1000, 120, 5}, {17, 30, 2},  {3, 1, 2},      {40, 608, 8},
    {24, 609, 10},  {16, 1217, 12}, {9, 1823, 4},
};

class ExactProductTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { enable_avx2(GetParam()); }
    void TearDown() override { enable_avx2(true); }
};

TEST_P(ExactProductTest, AdjointProductPartsKeepEigensBits) {
    std::mt19937 rng(7);
    for (const Shape3& s : kShapes) {
        SCOPED_TRACE(std::to_string(s.m) + " x " + std::to_string(s.k) + " x " + std::to_string(s.n));
        const MatCd S = random_matrix(s.k, s.m, rng), B = random_matrix(s.k, s.n, rng);
        const MatCd expected = S.adjoint() * B;
        if (!splits_exactly(s.m, s.k, s.n)) {
            MatCd whole(s.m, s.n);
            adjoint_product_rows(S, B, 0, s.m, whole);
            EXPECT_TRUE(same_bits(whole, expected));
            MatCd by_columns(s.m, s.n);
            adjoint_product_columns(S, B, 0, s.n, by_columns);
            EXPECT_TRUE(same_bits(by_columns, expected));
            if (s.m > 1) {
                EXPECT_THROW(adjoint_product_rows(S, B, 0, 1, whole), std::logic_error);
            }
            if (s.n > 1) {
                EXPECT_THROW(adjoint_product_columns(S, B.leftCols(1), 0, s.n, whole), std::logic_error);
            }
            continue;
        }
        for (const std::vector<Index>& cut : cuts_of(s.m)) {
            MatCd out = MatCd::Constant(s.m, s.n, Cd(99.0, 99.0));
            for (std::size_t c = 0; c + 1 < cut.size(); ++c) adjoint_product_rows(S, B, cut[c], cut[c + 1], out);
            EXPECT_TRUE(same_bits(out, expected)) << cut.size() - 1 << " row ranges";
        }
        for (const std::vector<Index>& cut : cuts_of(s.n)) {
            MatCd out = MatCd::Constant(s.m, s.n, Cd(99.0, 99.0));
            for (std::size_t c = 0; c + 1 < cut.size(); ++c) {
                adjoint_product_columns(S, B.middleCols(cut[c], cut[c + 1] - cut[c]), cut[c], s.n, out);
            }
            EXPECT_TRUE(same_bits(out, expected)) << cut.size() - 1 << " column ranges";
        }
    }
}

TEST_P(ExactProductTest, ProductAndDifferenceRowsKeepEigensBits) {
    std::mt19937 rng(11);
    for (const Shape3& s : kShapes) {
        SCOPED_TRACE(std::to_string(s.m) + " x " + std::to_string(s.k) + " x " + std::to_string(s.n));
        const MatCd S = random_matrix(s.m, s.k, rng), G = random_matrix(s.k, s.n, rng);
        const MatCd X = random_matrix(s.m, s.n, rng);
        const MatCd product = S * G;
        const MatCd difference = X - S * G;
        for (const std::vector<Index>& cut : cuts_of(s.m)) {
            if (cut.size() > 2 && !splits_exactly(s.m, s.k, s.n)) continue;
            MatCd out = MatCd::Constant(s.m, s.n, Cd(99.0, 99.0));
            MatCd y = X;
            for (std::size_t c = 0; c + 1 < cut.size(); ++c) {
                product_rows(S, G, cut[c], cut[c + 1], out);
                subtract_product_rows(S, G, cut[c], cut[c + 1], y);
            }
            EXPECT_TRUE(same_bits(out, product)) << cut.size() - 1 << " ranges";
            EXPECT_TRUE(same_bits(y, difference)) << cut.size() - 1 << " ranges";
        }
    }
}

// Infinite and NaN entries in either operand flow through as Eigen's sums carry them: the same infinities, NaN
// where Eigen's result is NaN (inf - inf among them).
TEST_P(ExactProductTest, NonFiniteEntriesKeepEigensBits) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937 rng(5);
    MatCd S = random_matrix(600, 26, rng), B = random_matrix(600, 26, rng);
    S(3, 2) = Cd(inf, 1.0);
    S(500, 7) = Cd(0.0, nan);
    S(9, 25) = Cd(-inf, -inf);
    B(40, 3) = Cd(nan, -inf);
    B(41, 24) = Cd(1.0, -nan);
    MatCd out(26, 26);
    adjoint_product_rows(S, B, 0, 11, out);
    adjoint_product_rows(S, B, 11, 26, out);
    EXPECT_TRUE(same_bits_or_both_nan(out, S.adjoint() * B));
    const MatCd G = B.topRows(26), X = random_matrix(600, 26, rng);
    MatCd product(600, 26), y = X;
    for (const auto& [lo, hi] : {std::pair<Index, Index>{0, 301}, {301, 600}}) {
        product_rows(S, G, lo, hi, product);
        subtract_product_rows(S, G, lo, hi, y);
    }
    EXPECT_TRUE(same_bits_or_both_nan(product, S * G));
    EXPECT_TRUE(same_bits_or_both_nan(y, X - S * G));
}

// Operands that do not fit, and parts outside the product, are refused before anything is written.
TEST(ExactProductChecks, MisfitsAndPartsOutsideTheProductAreRefusedUntouched) {
    std::mt19937 rng(3);
    const MatCd S = random_matrix(100, 12, rng), B = random_matrix(100, 12, rng), G = random_matrix(12, 5, rng);
    const MatCd untouched = MatCd::Constant(12, 12, Cd(7.0, 7.0));
    MatCd out = untouched;
    EXPECT_THROW(adjoint_product_rows(S, B.topRows(99), 0, 12, out), std::invalid_argument);
    EXPECT_THROW(adjoint_product_rows(S, B, 6, 13, out), std::out_of_range);
    EXPECT_THROW(adjoint_product_rows(S, B, 7, 6, out), std::out_of_range);
    EXPECT_THROW(adjoint_product_columns(S, B.rightCols(4), 9, 12, out), std::out_of_range);
    MatCd narrow = MatCd::Constant(12, 11, Cd(7.0, 7.0));
    EXPECT_THROW(adjoint_product_rows(S, B, 0, 12, narrow), std::invalid_argument);
    MatCd y = MatCd::Constant(100, 5, Cd(7.0, 7.0));
    EXPECT_THROW(subtract_product_rows(S, G.topRows(11), 0, 100, y), std::invalid_argument);
    EXPECT_TRUE(same_bits(out, untouched));
    EXPECT_TRUE(same_bits(y, MatCd::Constant(100, 5, Cd(7.0, 7.0))));
}

INSTANTIATE_TEST_SUITE_P(Forms, ExactProductTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Avx2WhereAvailable") : std::string("Baseline");
                         });

}  // namespace
}  // namespace kvr::calibrator::exact_product
