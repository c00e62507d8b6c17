#pragma once
// Internals of the neural stage, reachable from tests: the settings as the environment gives them, the runs
// with explicit settings (stand-in engines, a temporary cache, a short time-out), the cache key and the level
// target. Thread rules as in ai.h.
#include <string>
#include <vector>

#include "calibrator/stages/neural_stage.h"

namespace kvr::calibrator {

// 10^(-3/20): the peak level handed to the engines.
inline constexpr double PEAK_TARGET_ = 0.7079457843841379;

// The defaults beside the running program and in the per-user data folder, each replaced by its environment
// variable (KVR_DFN3_EXE, KVR_RNN_EXE, KVR_RNN_MODELS, KVR_AI_CACHE) when that is set and not empty.
AiSettings settings_from_environment();

// The first 16 lower-case hexadecimal characters of the SHA-1 of the values as 32-bit floats, little-endian.
std::string cache_key_(const std::vector<double>& normalised);

template <class T>
NdArray<double> run_dfn3_(const AiSettings& settings, const NdArray<T>& x, long long sr, int bits, bool use_cache);
template <class T>
NdArray<double> run_rnnoise_(const AiSettings& settings, const NdArray<T>& x, long long sr, const std::string& model,
                             bool use_cache);

}  // namespace kvr::calibrator
