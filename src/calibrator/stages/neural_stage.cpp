// The neural stage: level normalisation, the result cache, one temporary folder per engine run, the engine
// as a child program (no shell), and the gain measurement.
#include <openssl/evp.h>
#include <sndfile.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "calibrator/base/file_io_internal.h"
#include "calibrator/base/npy_internal.h"
#include "calibrator/base/sound_file_internal.h"
#include "calibrator/stages/neural_stage_internal.h"
#include "calibrator/stages/child_process_internal.h"
#include "calibrator/stages/stft.h"
#include "common/sound_files/sound_file_open.h"
#include "config/runtime_paths.h"

namespace kvr::calibrator {
namespace fs = std::filesystem;
namespace {

fs::path program_dir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : exe.parent_path();
}

fs::path from_environment(const char* name, fs::path fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? fs::path(value) : std::move(fallback);
}

struct SndFile {
    SNDFILE* file = nullptr;
    ~SndFile() {
        if (file != nullptr) sf_close(file);
    }
};

[[noreturn]] void sound_file_error(const fs::path& path, const std::string& reason) {
    throw SoundFileError("Error opening '" + path.string() + "': " + reason);
}

// Mono 48 kHz 16-bit PCM of the values rounded to 32-bit floats.
void write_pcm16(const fs::path& path, const std::vector<double>& values) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SndFile out;
    const sound_file_open::Opened opened = sound_file_open::open(path.c_str(), SFM_WRITE, info);
    out.file = opened.file;
    if (out.file == nullptr) sound_file_error(path, opened.text);
    const std::vector<float> samples(values.begin(), values.end());
    const auto frames = static_cast<sf_count_t>(samples.size());
    if (sf_writef_float(out.file, samples.data(), frames) != frames) {
        throw UserError("cannot write '" + path.string() + "': " + sf_strerror(out.file));
    }
}

// The first channel of a sound file as doubles.
std::vector<double> read_first_channel(const fs::path& path) {
    const NdArray<double> frames = read_sound_frames(path, std::numeric_limits<Index>::max());
    std::vector<double> first(static_cast<std::size_t>(frames.dim(0)));
    for (std::size_t i = 0; i < first.size(); ++i) first[i] = frames(static_cast<Index>(i), 0);
    return first;
}

template <class T>
std::vector<double> mono_doubles(const NdArray<T>& x) {
    if (x.ndim() != 1) throw InvalidValueError("the engine's input must be a one-dimensional signal");
    return std::vector<double>(x.values().begin(), x.values().end());
}

// One engine run as the two engines share it.
struct Engine {
    std::string failure_prefix;  // "DFN3 failed: "
    std::size_t tail_chars;      // characters kept of each output stream in the failure message
    std::string folder_prefix;   // "dfn3_"
    std::string cache_suffix;    // "_b8.npy"
    std::vector<std::string> (*command)(const AiSettings&, const fs::path& in, const fs::path& out,
                                        const std::string& option);
    std::string option;  // bits or model
};

std::vector<double> run_engine(const AiSettings& settings, const Engine& engine, const std::vector<double>& x,
                               bool use_cache) {
    double peak = 0.0;
    for (double v : x) peak = std::max(peak, std::abs(v));
    const double pk = peak + 1e-12;
    std::vector<double> normalised(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) normalised[i] = x[i] / pk * PEAK_TARGET_;
    const double restore = pk / PEAK_TARGET_;
    const auto restored = [&](std::vector<double> y) {
        for (double& v : y) v *= restore;
        return y;
    };
    fs::path entry;
    if (use_cache) {
        fs::create_directories(settings.CACHE);
        entry = settings.CACHE / (cache_key_(normalised) + engine.cache_suffix);
        if (const std::optional<std::string> bytes = read_file(entry)) {
            std::optional<std::vector<double>> cached = parse_npy_f8(*bytes);
            if (cached && cached->size() == x.size()) return restored(std::move(*cached));
            std::error_code ignored;  // a damaged or foreign entry: discard it and run the engine again
            fs::remove(entry, ignored);
        }
    }
    std::vector<double> y;
    {
        const TemporaryFolder folder(engine.folder_prefix);
        const fs::path in = folder.path() / "in.wav", out = folder.path() / "out.wav";
        write_pcm16(in, normalised);
        const ChildResult run = run_child(engine.command(settings, in, out, engine.option), settings.timeout_s);
        if (!run.succeeded() || !fs::exists(out)) {
            throw EngineFailedError(engine.failure_prefix + tail_chars(run.out, engine.tail_chars) + " " +
                                    tail_chars(run.err, engine.tail_chars));
        }
        y = read_first_channel(out);
    }
    y.resize(x.size(), 0.0);
    if (use_cache) write_atomically(entry, npy_bytes_f8(y));
    return restored(std::move(y));
}

NdArray<double> as_array(std::vector<double> values) {
    const auto n = static_cast<Index>(values.size());
    return NdArray<double>(Shape{n}, std::move(values));
}

std::vector<std::string> dfn3_command(const AiSettings& settings, const fs::path& in, const fs::path& out,
                                      const std::string& bits) {
    std::vector<std::string> argv{settings.DFN3_EXE.string(), in.string(), "-o", out.string()};
    if (bits != "8") {
        argv.push_back("-b");
        argv.push_back(bits);
    }
    return argv;
}

fs::path rnn_model_file(const AiSettings& settings, const std::string& model) {
    return settings.RNN_MODELS / (model + "_48k.bin");
}

std::vector<std::string> rnnoise_command(const AiSettings& settings, const fs::path& in, const fs::path& out,
                                         const std::string& model) {
    return {settings.RNN_EXE.string(), in.string(), out.string(), rnn_model_file(settings, model).string()};
}

}  // namespace

AiSettings settings_from_environment() {
    const fs::path beside = program_dir();
    AiSettings s;
    s.DFN3_EXE = from_environment("KVR_DFN3_EXE", beside / "dfn3_engine");
    s.RNN_EXE = from_environment("KVR_RNN_EXE", beside / "rnnoise_engine");
    s.RNN_MODELS = from_environment("KVR_RNN_MODELS", beside / "rnnoise_models");
    s.CACHE = from_environment("KVR_AI_CACHE", runtime_paths::user_data_dir() / "ai_cache");
    return s;
}

const AiSettings& settings() {
    static const AiSettings fixed = settings_from_environment();
    return fixed;
}

bool available() {
    std::error_code ec;
    return fs::exists(settings().DFN3_EXE, ec);
}

std::string cache_key_(const std::vector<double>& normalised) {
    static_assert(std::endian::native == std::endian::little, "the cache key hashes little-endian floats");
    const std::vector<float> values(normalised.begin(), normalised.end());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(values.data(), values.size() * sizeof(float), digest, &length, EVP_sha1(), nullptr) != 1) {
        throw UserError("SHA-1 digest failed");
    }
    static const char* hex = "0123456789abcdef";
    std::string key;
    for (unsigned int i = 0; i < 8 && i < length; ++i) {
        key.push_back(hex[digest[i] >> 4]);
        key.push_back(hex[digest[i] & 0x0F]);
    }
    return key;
}

template <class T>
NdArray<double> run_dfn3_(const AiSettings& settings, const NdArray<T>& x, long long sr, int bits, bool use_cache) {
    if (sr != 48000) throw InvalidValueError("DFN3 build expects 48 kHz");
    const std::vector<double> samples = mono_doubles(x);
    const std::string b = std::to_string(bits);
    const Engine engine{"DFN3 failed: ", 500, "dfn3_", "_b" + b + ".npy", dfn3_command, b};
    return as_array(run_engine(settings, engine, samples, use_cache));
}

template <class T>
NdArray<double> run_rnnoise_(const AiSettings& settings, const NdArray<T>& x, long long sr, const std::string& model,
                             bool use_cache) {
    if (sr != 48000) throw InvalidValueError("rnnoise_heavy build expects 48 kHz");
    const fs::path model_file = rnn_model_file(settings, model);
    std::error_code ec;
    if (!fs::exists(model_file, ec)) throw FileNotFoundError(model_file.string());
    const std::vector<double> samples = mono_doubles(x);
    const Engine engine{"rnnoise failed: ", 400, "rnn_", "_rnn_" + model + ".npy", rnnoise_command, model};
    return as_array(run_engine(settings, engine, samples, use_cache));
}

template <class T>
NdArray<double> run_dfn3(const NdArray<T>& x, long long sr, int bits, bool use_cache) {
    return run_dfn3_(settings(), x, sr, bits, use_cache);
}

template <class T>
NdArray<double> run_rnnoise(const NdArray<T>& x, long long sr, const std::string& model, bool use_cache) {
    return run_rnnoise_(settings(), x, sr, model, use_cache);
}

template <class A, class B>
NdArray<double> ai_gain(const NdArray<A>& dry, const NdArray<B>& wet, int nfft, int hop, int smooth_f, double gmin) {
    if (dry.ndim() != 1 || wet.ndim() != 1) throw InvalidValueError("ai_gain needs two one-dimensional signals");
    const Spectrum<double> D = stft(dry, nfft, hop), W = stft(wet, nfft, hop);
    const Index F = D.dim(0), T = std::min(D.dim(1), W.dim(1));
    NdArray<double> G(Shape{F, T});
    for (Index f = 0; f < F; ++f) {
        for (Index t = 0; t < T; ++t) {
            const double ratio = std::abs(W(f, t)) / std::max(std::abs(D(f, t)), 1e-9);
            G(f, t) = std::min(std::max(ratio, gmin), 1.0);
        }
    }
    if (smooth_f <= 1) return G;
    // Centred "same"-length moving average: bin i averages bins i - ceil((s-1)/2) ... i + floor((s-1)/2), zeros
    // outside the spectrum.
    const Index before = smooth_f / 2, after = (smooth_f - 1) / 2;
    const double tap = 1.0 / smooth_f;
    NdArray<double> smoothed(Shape{F, T});
    for (Index t = 0; t < T; ++t) {
        for (Index f = 0; f < F; ++f) {
            double sum = 0.0;
            for (Index j = std::max<Index>(0, f - before); j <= std::min(F - 1, f + after); ++j) sum += G(j, t) * tap;
            smoothed(f, t) = sum;
        }
    }
    return smoothed;
}

template NdArray<double> run_dfn3(const NdArray<float>&, long long, int, bool);
template NdArray<double> run_dfn3(const NdArray<double>&, long long, int, bool);
template NdArray<double> run_rnnoise(const NdArray<float>&, long long, const std::string&, bool);
template NdArray<double> run_rnnoise(const NdArray<double>&, long long, const std::string&, bool);
template NdArray<double> run_dfn3_(const AiSettings&, const NdArray<float>&, long long, int, bool);
template NdArray<double> run_dfn3_(const AiSettings&, const NdArray<double>&, long long, int, bool);
template NdArray<double> run_rnnoise_(const AiSettings&, const NdArray<float>&, long long, const std::string&, bool);
template NdArray<double> run_rnnoise_(const AiSettings&, const NdArray<double>&, long long, const std::string&, bool);
template NdArray<double> ai_gain(const NdArray<float>&, const NdArray<float>&, int, int, int, double);
template NdArray<double> ai_gain(const NdArray<double>&, const NdArray<double>&, int, int, int, double);

}  // namespace kvr::calibrator
