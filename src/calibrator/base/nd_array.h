#pragma once
// NdArray: the calibrator's array, a row-major block of values with a shape, owning its data. Spectra are
// complex (F, T, M) bins by frames by channels, or (F, T) for one channel; per-bin quantities are real (F, T);
// covariance stacks are (F, M, M); signals are (n,) or (n, M) samples by channels; a zero-dimensional array
// holds one value. bin(f) views the values of bin f (the first index) as a row-major Eigen matrix without
// copying.
//
// Precision rule of the calibrator's stages: a stage computes in the precision of its array inputs
// (float or double, real or complex). Scalar constants and tuning values never widen it; a double-precision
// array input does (the stage then works in double). A stage whose result has another precision says so.
//
// Thread rules: a plain value; concurrent reads are safe, writes need the owner's care.
#include <Eigen/Core>

#include <complex>
#include <cstddef>
#include <initializer_list>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

#include "calibrator/base/eigen_blocking.h"
#include "common/errors.h"

namespace kvr::calibrator {

using Index = std::ptrdiff_t;
using Shape = std::vector<Index>;

template <class T>
struct is_complex : std::false_type {};
template <class T>
struct is_complex<std::complex<T>> : std::true_type {};
template <class T>
inline constexpr bool is_complex_v = is_complex<T>::value;

// The real type underneath a value type: float for std::complex<float>, double for double.
template <class T>
struct real_of {
    using type = T;
};
template <class T>
struct real_of<std::complex<T>> {
    using type = T;
};
template <class T>
using real_of_t = typename real_of<T>::type;

// The same value type widened to double precision: double, or std::complex<double> for a complex type.
template <class T>
using widened_t = std::conditional_t<is_complex_v<T>, std::complex<double>, double>;

// The common precision of two value types: double unless both are single precision (float or complex float).
template <class A, class B>
using common_real_t =
    std::conditional_t<std::is_same_v<real_of_t<A>, float> && std::is_same_v<real_of_t<B>, float>, float, double>;

template <class S>
class NdArray {
public:
    using value_type = S;
    using BinMatrix = Eigen::Map<Eigen::Matrix<S, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>;
    using ConstBinMatrix = Eigen::Map<const Eigen::Matrix<S, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>;

    // A zero-dimensional array holding one zero.
    NdArray() : data_(1, S{}) {}
    // An array of the given shape filled with `fill`. Throws InvalidValueError for a negative extent.
    explicit NdArray(Shape shape, S fill = S{}) : shape_(std::move(shape)) {
        data_.assign(static_cast<std::size_t>(count(shape_)), fill);
    }
    // An array of the given shape taking `values` in row-major order; their number must match the shape.
    NdArray(Shape shape, std::vector<S> values) : shape_(std::move(shape)), data_(std::move(values)) {
        if (static_cast<Index>(data_.size()) != count(shape_)) {
            throw InvalidValueError("array values do not match the array's shape");
        }
    }
    // A zero-dimensional array holding `value`.
    static NdArray scalar(S value) { return NdArray(Shape{}, std::vector<S>{value}); }

    const Shape& shape() const { return shape_; }
    Index ndim() const { return static_cast<Index>(shape_.size()); }
    Index dim(Index axis) const { return shape_.at(static_cast<std::size_t>(axis)); }
    Index size() const { return static_cast<Index>(data_.size()); }
    bool empty() const { return data_.empty(); }

    S* data() { return data_.data(); }
    const S* data() const { return data_.data(); }
    S& operator[](Index flat) { return data_[static_cast<std::size_t>(flat)]; }
    const S& operator[](Index flat) const { return data_[static_cast<std::size_t>(flat)]; }
    // The values in row-major order (a temporary array hands over its own).
    const std::vector<S>& values() const& { return data_; }
    std::vector<S> values() && { return std::move(data_); }

    // Element access by index; the number of indices must equal ndim().
    template <class... I>
    S& operator()(I... index) {
        return data_[static_cast<std::size_t>(offset({static_cast<Index>(index)...}))];
    }
    template <class... I>
    const S& operator()(I... index) const {
        return data_[static_cast<std::size_t>(offset({static_cast<Index>(index)...}))];
    }

    // Number of values per index of the first axis (1 for a one-dimensional array).
    Index bin_stride() const { return shape_.empty() || shape_[0] == 0 ? 0 : size() / shape_[0]; }

    // The values of bin f as a matrix of dim(1) rows and the product of the remaining extents as columns:
    // (T, M) of an (F, T, M) spectrum, (M, M) of a covariance stack, (T, 1) of an (F, T) array.
    BinMatrix bin(Index f) { return BinMatrix(data() + f * bin_stride(), bin_rows(), bin_cols()); }
    ConstBinMatrix bin(Index f) const { return ConstBinMatrix(data() + f * bin_stride(), bin_rows(), bin_cols()); }

    // A copy with every value converted to U (static_cast per value; complex to complex per part).
    template <class U>
    NdArray<U> cast() const {
        std::vector<U> out(data_.size());
        for (std::size_t i = 0; i < data_.size(); ++i) out[i] = static_cast<U>(data_[i]);
        return NdArray<U>(shape_, std::move(out));
    }

    // The same values under another shape holding the same number of values.
    NdArray reshaped(Shape shape) const { return NdArray(std::move(shape), data_); }

    bool operator==(const NdArray&) const = default;

private:
    static Index count(const Shape& shape) {
        Index n = 1;
        for (Index extent : shape) {
            if (extent < 0) throw InvalidValueError("negative array dimensions are not allowed");
            n *= extent;
        }
        return n;
    }
    Index offset(std::initializer_list<Index> index) const {
        Index flat = 0;
        std::size_t axis = 0;
        for (Index i : index) flat = flat * shape_[axis++] + i;
        return flat;
    }
    Index bin_rows() const { return shape_.size() >= 2 ? shape_[1] : 1; }
    Index bin_cols() const { return bin_rows() == 0 ? 0 : bin_stride() / bin_rows(); }

    Shape shape_;
    std::vector<S> data_;
};

// The shape of an STFT spectrum and similar arrays by name.
template <class T>
using Spectrum = NdArray<std::complex<T>>;  // (F, T, M), or (F, T) for one channel
template <class T>
using BinGrid = NdArray<T>;  // real (F, T)
template <class T>
using Signal = NdArray<T>;  // (n,) or (n, M)

}  // namespace kvr::calibrator
