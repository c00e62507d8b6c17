#pragma once
// The seams between speech transcription and what it drives: the speech engine (Whisper models on a
// CTranslate2-style runtime) and the model-hub client that downloads models. The process holds one engine and
// one hub client; the system ones report that this build has neither, tests install scripted fakes.
// Engines and models must accept calls from any thread (several decodes may share one model); the installed
// instances are swapped under a lock and handed out as shared pointers, so a swap never pulls one from under
// a caller.
#include "common/errors.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvr::transcription {

// The engine's software is not installed, as opposed to installed but failing.
class EngineMissingError : public kvr::UserError {
public:
    explicit EngineMissingError(const std::string& message) : kvr::UserError(message) {}
};

// One decoded stretch of speech: its text (as a rule with one leading space) and its end time in seconds from
// the start of the buffer.
struct Segment {
    std::string text;
    double end = 0.0;
};

// Segments decoded lazily, one per call to next(); nothing when the decode is done. A decode failure is thrown
// from next(). Used by one thread; the audio it decodes must outlive it.
class SegmentStream {
public:
    virtual ~SegmentStream() = default;
    virtual std::optional<Segment> next() = 0;
};

// The decode settings the transcription core always sets; everything else is the engine's long-form default.
struct DecodeOptions {
    std::string language;      // always given; the engine's detection is never used
    double temperature = 0.0;  // one deterministic pass, no fall-back temperatures
    int beam_size = 5;
    std::optional<std::string> initial_prompt;
    std::vector<int> suppress_tokens;  // -1 (the engine's non-speech set) then the digit tokens
    bool vad_filter = false;
};

// A loaded speech model with its tokenizer.
class SpeechModel {
public:
    virtual ~SpeechModel() = default;
    // Id of a special token ("<|endoftext|>"), or none when the tokenizer lacks it.
    virtual std::optional<int> special_token_id(std::string_view token) const = 0;
    // Vocabulary size without added (special) tokens.
    virtual int vocabulary_size() const = 0;
    // Text of one token id.
    virtual std::string decode_token(int id) const = 0;
    // Starts decoding a mono 16 kHz buffer; segments come out lazily.
    virtual std::unique_ptr<SegmentStream> transcribe(std::span<const float> audio16k,
                                                      const DecodeOptions& options) = 0;
};

// The model catalogue: model name to model-hub repository ("<owner>/<name>"), in the engine's order.
using ModelCatalogue = std::vector<std::pair<std::string, std::string>>;

// The speech runtime.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    // Whether the runtime's software is present, found without loading it (cheap; runs while a GUI card is
    // built).
    virtual bool installed() const = 0;
    // Loads the runtime on first use; later calls do nothing. Throws EngineMissingError when it is not
    // installed, any other exception when it is installed but cannot load.
    virtual void bind() = 0;
    // The catalogue, or none when the runtime offers none. Only after bind().
    virtual std::optional<ModelCatalogue> catalogue() = 0;
    // The runtime's plain list of model names (used when it has no catalogue, or an empty one).
    virtual std::vector<std::string> model_names() = 0;
    // Builds a model from a complete model folder on a device ("cuda", "cpu") with a compute type ("auto").
    virtual std::shared_ptr<SpeechModel> construct_model(const std::filesystem::path& folder, const std::string& device,
                                                         const std::string& compute_type) = 0;
};

// Downloads a model repository from the model hub into a cache root in the hub's layout
// (<root>/models--<owner>--<name>/snapshots/<revision>/) and returns the revision folder.
class ModelHubClient {
public:
    virtual ~ModelHubClient() = default;
    virtual std::filesystem::path fetch(const std::string& repo, const std::filesystem::path& root) = 0;
};

// The installed engine and hub client (the system ones until something else is installed).
std::shared_ptr<SpeechEngine> speech_engine();
std::shared_ptr<ModelHubClient> model_hub_client();
// Installs another engine or hub client; null restores the system one. Callers empty the model cache first
// (clear_model_cache) when models of the old engine must not be reused.
void set_speech_engine(std::shared_ptr<SpeechEngine> engine);
void set_model_hub_client(std::shared_ptr<ModelHubClient> hub);

// The engine of this build: the speech runtime is not included, so installed() is false and bind() throws
// EngineMissingError.
std::shared_ptr<SpeechEngine> make_system_speech_engine();
// The hub client of this build: it has no network access and fails every fetch with a message naming the
// repository and the hub.
std::shared_ptr<ModelHubClient> make_system_model_hub_client();

// The published catalogue of CTranslate2 conversions of the Whisper models, for engines that ship none of
// their own: tiny.en ... large-v3-turbo, turbo ("large" and "turbo" are aliases).
const ModelCatalogue& standard_whisper_catalogue();

}  // namespace kvr::transcription
