#pragma once
// Turns a rendered track into text: converts it to mono float32 at 16 kHz, loads Whisper models into one
// process-wide cache (GPU first, CPU as the fall-back) and decodes deterministically, with a cancel poll and
// progress per decoded segment. Any thread may call these. Loading runs under one process-wide lock (which a
// first-use download can hold for minutes); decoding runs outside it, several decodes may share a model.
#include "dsp/audio_block.h"
#include "transcription/definitions.h"
#include "transcription/speech_engine.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::transcription {

// Polled once per decoded segment; true stops the decode with Cancelled.
using CancelFn = std::function<bool()>;
// Called once per decoded segment with seconds done (never beyond the total) and seconds total.
using ProgressFn = std::function<void(double done_s, double total_s)>;

// A track buffer as every speech model takes it: mono (channels averaged frame by frame, in single precision),
// float32, 16 kHz. The rate is taken as a whole number (truncated). At 16000 Hz the samples come back
// unchanged; otherwise they go once through the streaming resampler and its flushed tail is appended, so the
// result is longer than the exact rational length by that tail. Throws TranscriptionError for a buffer that
// is neither (N) nor (N, C) with C >= 1, kvr::InvalidValueError for a rate of zero or below.
std::vector<float> to_16k(const SampleArray& buf, double sample_rate);
// The same for a view: a one-dimensional view is mono, a two-dimensional one (N, C) needs C >= 1.
std::vector<float> to_16k(const dsp::AudioView& buf, double sample_rate);
std::vector<float> to_16k(std::span<const float> mono, double sample_rate);

// The cached model for (name, CPU forced), loading it on first use: the "cuda" rung, then the "cpu" rung
// (only the latter when force_cpu is set or a GPU decode has failed before in this process). A model named by
// its size downloads into the models folder first when no complete copy is there. Logs every failed rung and
// the loaded model. Throws TranscriptionError when the name is not a plain folder name, the engine is missing,
// the models folder cannot be created, or every rung fails.
std::shared_ptr<SpeechModel> load_model(std::string_view model_name = DEFAULT_MODEL, bool force_cpu = false);

// True when any cache entry holds this model name (CPU forced or not).
bool model_is_loaded(std::string_view model_name = DEFAULT_MODEL);

// Empties the model cache (the GUI's cache-clearing action, before it deletes the models folder). Does not
// reset the GPU fall-back flag.
void clear_model_cache();
// Empties the model cache and runs `while_locked` with the cache's lock still held, so that no model load
// overlaps it (the cache-clearing action deletes the models folder there). What `while_locked` throws passes.
void with_model_cache_cleared(const std::function<void()>& while_locked);

// The transcript of a 16 kHz mono buffer. The language is effective_language(model_name, language), always
// given to the model. A decode that fails on the GPU is retried once on the CPU from the start, and every
// later load in the process goes to the CPU. Throws TranscriptionError (one line for the user) or Cancelled.
std::string transcribe(std::span<const float> audio16k, std::string_view model_name = DEFAULT_MODEL,
                       std::string_view language = LANGUAGE, const CancelFn& cancel = nullptr,
                       const ProgressFn& progress = nullptr);

// Segment texts joined for display: each stripped, the empty ones dropped, the rest joined by one space.
std::string join_segment_texts(const std::vector<std::string>& texts);

}  // namespace kvr::transcription
