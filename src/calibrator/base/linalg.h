#pragma once
// Checked linear algebra for the calibrator's stages. Eigen reports failure through info() and never throws;
// these wrappers check it and raise LinAlgError for the whole call, which the stages pass on to their callers.
// An LU factorisation with an exact zero pivot counts as singular (Eigen would divide by it silently).
// Templated on the matrix type (float or double, real or complex): the factorisation runs in its precision.
// Pure functions; any thread may call them.
#include <Eigen/Cholesky>
#include <Eigen/Dense>
#include <Eigen/Eigenvalues>
#include <Eigen/LU>

#include <string>

#include "calibrator/base/eigen_blocking.h"
#include "common/errors.h"

namespace kvr::calibrator {

// A factorisation or solve failed (singular matrix, not positive definite, no convergence).
class LinAlgError : public UserError {
public:
    explicit LinAlgError(const std::string& message) : UserError(message) {}
};

// x with a·x = b, by LU with partial pivoting. Throws LinAlgError when a is not square or is singular.
template <class MatrixA, class MatrixB>
auto lu_solve(const Eigen::MatrixBase<MatrixA>& a, const Eigen::MatrixBase<MatrixB>& b) {
    using Plain = typename MatrixA::PlainObject;
    if (a.rows() != a.cols() || a.rows() != b.rows()) throw LinAlgError("solve needs a square matrix of matching size");
    const Eigen::PartialPivLU<Plain> lu(a);
    const auto& packed = lu.matrixLU();
    for (Eigen::Index i = 0; i < packed.rows(); ++i) {
        if (packed(i, i) == typename Plain::Scalar(0)) throw LinAlgError("Singular matrix");
    }
    return typename MatrixB::PlainObject(lu.solve(b));
}

// The inverse of a, by lu_solve with the identity. Throws LinAlgError when a is singular.
template <class MatrixA>
auto inverse(const Eigen::MatrixBase<MatrixA>& a) {
    using Plain = typename MatrixA::PlainObject;
    return lu_solve(a, Plain::Identity(a.rows(), a.cols()));
}

// The lower Cholesky factor L of a Hermitian positive definite a (a = L·Lᴴ), read from a's lower triangle.
// Throws LinAlgError when a is not positive definite, a NaN pivot included (Eigen lets a NaN pivot through).
template <class MatrixA>
auto cholesky(const Eigen::MatrixBase<MatrixA>& a) {
    using Plain = typename MatrixA::PlainObject;
    const Eigen::LLT<Plain> llt(a);
    if (llt.info() != Eigen::Success) throw LinAlgError("Matrix is not positive definite");
    Plain l(llt.matrixL());
    for (Eigen::Index i = 0; i < l.rows(); ++i) {
        if (!(Eigen::numext::real(l(i, i)) > 0)) throw LinAlgError("Matrix is not positive definite");
    }
    return l;
}

// Eigenvalues (ascending) and eigenvectors (columns) of a Hermitian a. Throws LinAlgError when the
// decomposition does not converge.
template <class MatrixA>
auto eigh(const Eigen::MatrixBase<MatrixA>& a) {
    using Plain = typename MatrixA::PlainObject;
    const Eigen::SelfAdjointEigenSolver<Plain> solver(a);
    if (solver.info() != Eigen::Success) throw LinAlgError("Eigenvalues did not converge");
    return std::pair(typename Eigen::SelfAdjointEigenSolver<Plain>::RealVectorType(solver.eigenvalues()),
                     Plain(solver.eigenvectors()));
}

}  // namespace kvr::calibrator
