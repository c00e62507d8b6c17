#pragma once
// Internal helpers of the segment-calibration module "calib", shared with the multi-frame MVDR stage: the
// frames of a labelled span. Pure functions; any thread may call them.
#include <Eigen/Dense>

#include <algorithm>
#include <complex>
#include <utility>
#include <vector>

#include "calibrator/base/eigen_blocking.h"
#include "calibrator/base/nd_array.h"

namespace kvr::calibrator {

// The frames of `span` (t0, t1) seconds with guard_s given up inside each end: a = trunc(((t0 + guard_s)*sr)/hop),
// b = trunc(((t1 - guard_s)*sr)/hop) in that order of operations, a raised to at least 0 and b lowered to at most
// n_frames; the ascending indices a ... b - 1, empty when b <= a. Throws InvalidValueError when a span end, the
// rate or the hop is not a finite number (the frame bounds would be undefined).
std::vector<Index> frames_in_(std::pair<double, double> span, double sr, double hop, Index n_frames,
                              double guard_s = 0.3);

// Per bin, the mean over `frames` of x(t)·x(t)^H with x(t) = X[f, t, :], in complex double; divided by
// max(count, 1), so no frame gives zeros. X is (F, T, M) and every frame lies in 0 ... T-1.
template <class T>
std::vector<Eigen::MatrixXcd> frame_covariances_(const Spectrum<T>& X, const std::vector<Index>& frames) {
    const Index F = X.dim(0), M = X.dim(2);
    const double n = static_cast<double>(std::max<std::size_t>(frames.size(), 1));
    std::vector<Eigen::MatrixXcd> out(static_cast<std::size_t>(F));
    Eigen::MatrixXcd rows(static_cast<Index>(frames.size()), M);
    for (Index f = 0; f < F; ++f) {
        const auto bin = X.bin(f);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            rows.row(static_cast<Index>(i)) = bin.row(frames[i]).template cast<std::complex<double>>();
        }
        out[static_cast<std::size_t>(f)] = rows.transpose() * rows.conjugate() / n;
    }
    return out;
}

// The frames, in order, that `bad` does not mark; a frame at or beyond the mask's end counts as not marked.
inline std::vector<Index> frames_not_dropped_(const std::vector<Index>& frames, const std::vector<bool>& bad) {
    std::vector<Index> out;
    for (Index t : frames) {
        if (t >= static_cast<Index>(bad.size()) || !bad[static_cast<std::size_t>(t)]) out.push_back(t);
    }
    return out;
}

}  // namespace kvr::calibrator
