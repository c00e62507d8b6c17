#pragma once
// The two stimuli of a polar run: a one-second exponential sine sweep and the shipped speech clip, each framed
// by PAD_S of silence. Pure functions but load_speech, which reads one file per call; any thread may call them.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kvr::polar_pattern {

// The sweep from 30 Hz to fs / 2 over fs samples, fade-in below 40 Hz, cos^2 fade-out over the last 90 samples.
// Throws InvalidValueError for fs of 90 Hz or less.
std::vector<double> generate_sweep(int fs);

// n = round-half-even(seconds * fs) zeros, the signal, n zeros.
std::vector<double> pad(std::span<const double> signal, double fs, double seconds = 1.0);

// The clip (default: polar_dir() / SPEECH_NAME) as mono doubles (mean of its channels) and its rate. Throws
// UserError with the audio library's message when the file cannot be opened or read.
std::pair<std::vector<double>, int> load_speech(const std::optional<std::filesystem::path>& path = std::nullopt);

// The padded stimulus at fs: "sweep" or "speech" (resampled to fs when the clip's rate differs). Throws
// InvalidValueError "unknown stimulus 'noise'; one of ('sweep', 'speech')" for any other name.
std::vector<double> stimulus_signal(const std::string& stimulus, int fs,
                                    const std::optional<std::filesystem::path>& speech_path = std::nullopt);

}  // namespace kvr::polar_pattern
