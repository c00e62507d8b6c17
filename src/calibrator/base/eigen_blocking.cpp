#include "calibrator/base/eigen_blocking.h"

#include <Eigen/Core>

namespace kvr::calibrator {

bool pin_eigen_blocking() {
    Eigen::setCpuCacheSizes(EIGEN_L1_BYTES, EIGEN_L2_BYTES, EIGEN_L3_BYTES);
    return true;
}

}  // namespace kvr::calibrator
