#include "transcription/model_loading.h"

#include "common/text_forms.h"
#include "transcription/model_catalogue.h"
#include "transcription/model_catalogue_internal.h"
#include "transcription/model_loading_internal.h"
#include "dsp/resampler.h"
#include "transcription/unicode_internal.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace kvr::transcription {

namespace {

struct DigitEntry {
    const SpeechModel* address = nullptr;
    std::weak_ptr<SpeechModel> model;  // held weakly: the entry never keeps its model alive
    std::vector<int> ids;
};

// Process-wide state. `lock` guards `cache`, `digit_tokens` and the setting of `cuda_decode_broken_flag`, which
// is read without it (atomic). Never destroyed: a worker thread still decoding while the process exits (the GUI
// waits only a bounded time for its transcription workers) never meets a destroyed lock or cache.
struct CacheState {
    std::mutex lock;
    std::map<std::pair<std::string, bool>, std::shared_ptr<SpeechModel>> cache;
    std::vector<DigitEntry> digit_tokens;
};
CacheState& cache_state() {
    static CacheState* const instance = new CacheState;
    return *instance;
}
std::mutex& model_lock = cache_state().lock;
std::map<std::pair<std::string, bool>, std::shared_ptr<SpeechModel>>& model_cache = cache_state().cache;
std::vector<DigitEntry>& digit_token_cache = cache_state().digit_tokens;
std::atomic<bool> cuda_decode_broken_flag{false};

struct Rung {
    const char* device;
    const char* compute_type;
};

std::string shape_text(const std::vector<std::size_t>& shape) {
    std::string text = "(";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(shape[i]);
    }
    return text + ")";
}

std::string error_text(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// The folder a rung constructs from: the shipped copy, a complete copy in the models folder, or a fresh
// download of the catalogue's repository into it.
fs::path model_folder_for(const std::optional<fs::path>& shipped, const std::string& name, const fs::path& root) {
    if (shipped) return *shipped;
    auto engine = speech_engine();
    std::optional<ModelCatalogue> catalogue = engine->catalogue();
    if (catalogue) {
        for (const auto& [model, repo] : *catalogue) {
            if (model == name) {
                if (auto folder = detail::cached_snapshot(root, repo)) return *folder;
                return model_hub_client()->fetch(repo, root);
            }
        }
    }
    std::string known;
    for (const auto& model : available_models()) known += (known.empty() ? "" : ", ") + model;
    throw kvr::UserError("Invalid model size " + kvr::text_forms::quoted(name) + ", expected one of: " + known);
}

}  // namespace

namespace detail {

bool looks_like_cuda_failure_text(std::string_view text) {
    const std::string lowered = unicode::lower(text);
    return std::any_of(CUDA_MARKERS.begin(), CUDA_MARKERS.end(),
                       [&](std::string_view marker) { return lowered.find(marker) != std::string::npos; });
}

bool looks_like_cuda_failure(const std::exception& error) { return looks_like_cuda_failure_text(error.what()); }

std::vector<int> digit_tokens(const std::shared_ptr<SpeechModel>& model) {
    std::lock_guard lock(model_lock);
    std::erase_if(digit_token_cache, [](const DigitEntry& e) { return e.model.expired(); });
    for (const auto& entry : digit_token_cache) {
        if (entry.address == model.get()) return entry.ids;
    }
    const int end = model->special_token_id("<|endoftext|>").value_or(model->vocabulary_size());
    std::vector<int> ids;
    for (int id = 0; id < end; ++id) {
        const std::u32string text = unicode::decode_utf8(model->decode_token(id));
        if (std::any_of(text.begin(), text.end(), unicode::is_decimal_digit)) ids.push_back(id);
    }
    digit_token_cache.push_back({model.get(), model, ids});
    return ids;
}

std::string run(const std::shared_ptr<SpeechModel>& model, std::span<const float> audio16k, const std::string& language,
                const CancelFn& cancel, const ProgressFn& progress, double total_s) {
    DecodeOptions options;
    options.language = language;
    options.initial_prompt = initial_prompt(language);
    options.suppress_tokens.push_back(-1);
    for (int id : digit_tokens(model)) options.suppress_tokens.push_back(id);
    std::unique_ptr<SegmentStream> segments = model->transcribe(audio16k, options);
    std::vector<std::string> texts;
    while (std::optional<Segment> segment = segments->next()) {
        if (cancel && cancel()) throw Cancelled();
        texts.push_back(std::move(segment->text));
        if (progress) progress(std::min(segment->end, total_s), total_s);
    }
    return join_segment_texts(texts);
}

bool cuda_decode_broken() { return cuda_decode_broken_flag.load(); }

void reset_for_tests() {
    std::lock_guard lock(model_lock);
    model_cache.clear();
    digit_token_cache.clear();
    cuda_decode_broken_flag.store(false);
}

}  // namespace detail

std::vector<float> to_16k(const SampleArray& buf, double sample_rate) {
    std::size_t expected = 1;
    for (std::size_t dim : buf.shape) expected *= dim;
    if (expected != buf.data.size()) {
        throw kvr::InvalidValueError("a sample buffer of " + std::to_string(buf.data.size()) +
                                     " values does not have the shape " + shape_text(buf.shape));
    }
    if (buf.shape.size() != 1 && buf.shape.size() != 2) {
        throw TranscriptionError("expected mono or (N, C) audio, got shape " + shape_text(buf.shape));
    }
    if (buf.shape.size() == 1) return to_16k(dsp::AudioView::mono(buf.data), sample_rate);
    return to_16k(dsp::AudioView{buf.data.data(), buf.shape[0], buf.shape[1], false}, sample_rate);
}

std::vector<float> to_16k(const dsp::AudioView& buf, double sample_rate) {
    if (!buf.one_d && buf.channels == 0) {
        throw TranscriptionError("expected mono or (N, C) audio, got shape " + shape_text({buf.frames, 0}));
    }
    if (buf.one_d || buf.channels == 1) return to_16k(std::span<const float>(buf.data, buf.frames), sample_rate);
    const std::size_t frames = buf.frames;
    const std::size_t channels = buf.channels;
    std::vector<float> mono(frames);
    const float count = static_cast<float>(channels);
    for (std::size_t f = 0; f < frames; ++f) {
        const float* frame = buf.data + f * channels;
        float sum = 0.0f;
        for (std::size_t c = 0; c < channels; ++c) sum += frame[c];
        mono[f] = sum / count;
    }
    return to_16k(std::span<const float>(mono), sample_rate);
}

std::vector<float> to_16k(std::span<const float> mono, double sample_rate) {
    const long long rate = std::isfinite(sample_rate) ? static_cast<long long>(sample_rate) : 0;
    if (rate == WHISPER_SR) return {mono.begin(), mono.end()};
    // The pipeline's streaming resampler, fed the whole clip at once and flushed: its group delay (about
    // 2 ms) is not compensated.
    resampler::StreamResampler resampler(static_cast<double>(rate), WHISPER_SR);
    std::vector<float> out = resampler.process(dsp::AudioView::mono(mono)).data;
    const std::vector<float> tail = resampler.flush().data;
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

std::shared_ptr<SpeechModel> load_model(std::string_view model_name, bool force_cpu) {
    const std::string name = model_name.empty() ? DEFAULT_MODEL : std::string(model_name);
    check_model_name(name);
    const bool cpu_forced = force_cpu || cuda_decode_broken_flag.load();
    const std::pair<std::string, bool> key{std::string(model_name), cpu_forced};

    std::lock_guard lock(model_lock);
    if (auto it = model_cache.find(key); it != model_cache.end()) return it->second;

    auto engine = speech_engine();
    try {
        engine->bind();
    } catch (...) {
        std::throw_with_nested(TranscriptionError(missing_dependency_hint()));
    }

    static constexpr Rung GPU_RUNG{"cuda", "auto"};
    static constexpr Rung CPU_RUNG{"cpu", detail::CPU_COMPUTE_TYPE.data()};
    std::vector<Rung> ladder;
    if (!cpu_forced) ladder.push_back(GPU_RUNG);
    ladder.push_back(CPU_RUNG);

    const std::optional<fs::path> shipped = bundled_model_dir(name);
    fs::path root;
    if (!shipped) {
        root = fs::path(model_download_root(name));
        std::error_code ec;
        fs::create_directories(root, ec);
        if (ec) {
            try {
                throw std::system_error(ec, root.string());
            } catch (...) {
                std::throw_with_nested(
                    TranscriptionError("Could not create the models folder " + root.string() + ": " + ec.message()));
            }
        }
    }

    std::string last_error;
    for (const Rung& rung : ladder) {
        std::shared_ptr<SpeechModel> model;
        try {
            // A model named by its size downloads here on first use, still under the lock.
            const fs::path folder = model_folder_for(shipped, name, root);
            model = engine->construct_model(folder, rung.device, rung.compute_type);
            if (!model) throw std::runtime_error("the speech engine returned no model");
        } catch (...) {
            last_error = error_text(std::current_exception());
            detail::vlog("model " + name + " on " + rung.device + " unavailable: " + last_error);
            continue;
        }
        detail::vlog("loaded model=" + name + " device=" + rung.device + " compute_type=" + rung.compute_type);
        model_cache[key] = model;
        return model;
    }
    throw TranscriptionError("Could not load the " + name + " speech model: " + last_error);
}

bool model_is_loaded(std::string_view model_name) {
    std::lock_guard lock(model_lock);
    return std::any_of(model_cache.begin(), model_cache.end(),
                       [&](const auto& entry) { return entry.first.first == model_name; });
}

void clear_model_cache() {
    std::lock_guard lock(model_lock);
    model_cache.clear();
}

void with_model_cache_cleared(const std::function<void()>& while_locked) {
    std::lock_guard lock(model_lock);
    model_cache.clear();
    if (while_locked) while_locked();
}

std::string transcribe(std::span<const float> audio16k, std::string_view model_name, std::string_view language,
                       const CancelFn& cancel, const ProgressFn& progress) {
    if (audio16k.empty()) throw TranscriptionError("nothing to transcribe (empty buffer)");
    const double total_s = static_cast<double>(audio16k.size()) / 16000.0;
    const std::string lang = effective_language(model_name, language);
    // A refused name is reported before the first attempt, so that its text (which could hold a GPU marker
    // such as "cuda") is never taken for a GPU failure.
    try {
        check_model_name(model_name.empty() ? std::string_view(DEFAULT_MODEL) : model_name);
    } catch (const TranscriptionError& e) {
        std::throw_with_nested(TranscriptionError(std::string("transcription failed: ") + e.what()));
    }

    std::string gpu_error;
    try {
        return detail::run(load_model(model_name), audio16k, lang, cancel, progress, total_s);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        gpu_error = error_text(std::current_exception());
        if (!detail::looks_like_cuda_failure_text(gpu_error)) {
            std::throw_with_nested(TranscriptionError("transcription failed: " + gpu_error));
        }
    }

    detail::vlog("CUDA decode failed, retrying on CPU: " + gpu_error);
    {
        std::lock_guard lock(model_lock);
        cuda_decode_broken_flag.store(true);
        model_cache.erase({std::string(model_name), false});
    }
    try {
        return detail::run(load_model(model_name, true), audio16k, lang, cancel, progress, total_s);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        std::throw_with_nested(TranscriptionError("transcription failed after falling back to CPU: " +
                                                  error_text(std::current_exception())));
    }
}

std::string join_segment_texts(const std::vector<std::string>& texts) {
    std::string joined;
    for (const auto& text : texts) {
        std::string piece = kvr::text_forms::strip(text);
        if (piece.empty()) continue;
        if (!joined.empty()) joined.push_back(' ');
        joined += piece;
    }
    return joined;
}

}  // namespace kvr::transcription
