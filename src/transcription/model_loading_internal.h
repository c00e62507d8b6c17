#pragma once
// Internals of model loading and decoding, reachable from tests.
#include "transcription/model_loading.h"

#include <array>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::transcription::detail {

// Words whose presence in an error's text (any case) marks it as a GPU-library failure.
inline constexpr std::array<std::string_view, 5> CUDA_MARKERS{"libcublas", "libcudnn", "cuda", "cublas", "cudnn"};

// Compute type of a CPU model load.
inline constexpr std::string_view CPU_COMPUTE_TYPE = "auto";

bool looks_like_cuda_failure(const std::exception& error);
bool looks_like_cuda_failure_text(std::string_view text);

// Ids of the tokens whose text holds a decimal digit, ascending; cached per model instance (the cache never
// keeps a model alive).
std::vector<int> digit_tokens(const std::shared_ptr<SpeechModel>& model);

// The decode pass over the whole buffer: one engine call, segments consumed lazily, cancel polled and
// progress reported after each segment.
std::string run(const std::shared_ptr<SpeechModel>& model, std::span<const float> audio16k, const std::string& language,
                const CancelFn& cancel, const ProgressFn& progress, double total_s);

// Whether a GPU decode has failed in this process.
bool cuda_decode_broken();

// Returns the component to its start state: empty caches, GPU allowed again. Tests only.
void reset_for_tests();

}  // namespace kvr::transcription::detail
