#pragma once
// The streaming package: the input error of every algorithm stream and the rate the DoA estimator streams
// take, and the two Pellavine DoA estimator streams (four-capsule and planar), in this order:
// AlgoInputError, REQUIRED_SR, PellavineDoaStream, PellavineDoaLightStream.
#include "pipeline/streaming_errors.h"
#include "pipeline/pellavine.h"
#include "pipeline/pellavine_doa_light.h"
