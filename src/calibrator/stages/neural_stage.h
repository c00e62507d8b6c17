#pragma once
// The neural enhancement stage (module "ai"): an external neural denoiser run as a child program on a mono
// 48 kHz signal, its result cached on disk by a digest of the level-normalised input, and the per-bin gain the
// engine applied measured by analysing its input and output with the calibrator's STFT.
// Two engines: the DeepFilterNet3 engine (run_dfn3) and the rnnoise-based engine with its model files
// (run_rnnoise); neither ships with this build, so they run only where the settings point at installed programs.
// Settings (fixed on first use): the engine programs and the rnnoise model folder default to the folder of the
// running program, the cache to a folder in the per-user data folder; the environment variables
// KVR_DFN3_EXE, KVR_RNN_EXE, KVR_RNN_MODELS and KVR_AI_CACHE override them.
// Thread rules: everything runs on the caller's thread and blocks while the engine runs; calls may run
// concurrently (each run has its own temporary folder, and cache entries are replaced by an atomic rename).
#include <filesystem>
#include <string>

#include "calibrator/base/nd_array.h"
#include "common/errors.h"

namespace kvr::calibrator {

// The engine ran but failed (no "out.wav", a non-zero exit status or a signal): "DFN3 failed: " or
// "rnnoise failed: " followed by the tails of its standard output and error.
class EngineFailedError : public UserError {
public:
    explicit EngineFailedError(const std::string& message) : UserError(message) {}
};
// The engine ran past its time-out and was stopped.
class EngineTimeoutError : public UserError {
public:
    explicit EngineTimeoutError(const std::string& message) : UserError(message) {}
};
// The engine program could not be started (the system's reason and the path), or a needed file is missing.
class EngineStartError : public UserError {
public:
    explicit EngineStartError(const std::string& message) : UserError(message) {}
};
class FileNotFoundError : public UserError {
public:
    explicit FileNotFoundError(const std::string& message) : UserError(message) {}
};

// The module's settings; names as the stage documents them.
struct AiSettings {
    std::filesystem::path DFN3_EXE;    // the DeepFilterNet3 engine program
    std::filesystem::path RNN_EXE;     // the rnnoise-based engine program
    std::filesystem::path RNN_MODELS;  // folder of the rnnoise model files "<model>_48k.bin"
    std::filesystem::path CACHE;       // folder of the result cache
    double timeout_s = 1800.0;         // an engine run longer than this is stopped
};

// The settings of this process, read once from the defaults and the environment on first use.
const AiSettings& settings();

// True when the file at DFN3_EXE exists.
bool available();

// The DeepFilterNet3 engine's result for the mono signal x (any real type, read as double) at sr, double
// precision, exactly as long as x and at x's level. The engine receives x normalised to a -3 dBFS peak as a
// 16-bit "in.wav"; with use_cache its output at that level is kept in CACHE as "<key>_b<bits>.npy" and later
// calls on the same normalised signal read it without starting the engine.
// Throws InvalidValueError("DFN3 build expects 48 kHz") for sr != 48000 before touching any file;
// EngineStartError when the program cannot be started; EngineTimeoutError after the time-out;
// EngineFailedError when the engine wrote no "out.wav" or did not exit with status 0. Nothing is cached on a
// failure and the run's temporary folder is removed on every path.
template <class T>
NdArray<double> run_dfn3(const NdArray<T>& x, long long sr, int bits = 8, bool use_cache = true);

// The same for the rnnoise-based engine with the model `model` ("<model>_48k.bin" in RNN_MODELS); cache entry
// "<key>_rnn_<model>.npy". Throws InvalidValueError("rnnoise_heavy build expects 48 kHz") for sr != 48000 and
// FileNotFoundError (carrying the path) when the model file is missing, both before touching any other file.
template <class T>
NdArray<double> run_rnnoise(const NdArray<T>& x, long long sr, const std::string& model = "mini",
                            bool use_cache = true);

// The per-bin magnitude gain (F, T) that turned dry into wet (mono signals): |STFT(wet)| / max(|STFT(dry)|, 1e-9)
// over the frames both cover, clipped to [gmin, 1], then averaged across frequency over smooth_f bins centred
// on each bin (bins outside the spectrum count as 0) when smooth_f > 1. Throws InvalidValueError when a signal
// is not one-dimensional or the framing is invalid.
template <class A, class B>
NdArray<double> ai_gain(const NdArray<A>& dry, const NdArray<B>& wet, int nfft, int hop, int smooth_f = 3,
                        double gmin = 0.001);

}  // namespace kvr::calibrator
