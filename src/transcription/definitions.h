#pragma once
// Shared definitions of speech transcription: constants, Whisper's language table, the records handed between
// the transcription core and its callers, its error types and the language rules.
// Plain data and pure functions: any thread may read or call them. Nothing here loads the speech engine.
#include "common/errors.h"
#include "dsp/audio_block.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvr::transcription {

// Sample rate of every buffer handed to a speech model (Hz).
inline constexpr int WHISPER_SR = 16000;

// Default transcription language.
inline constexpr std::string_view LANGUAGE = "en";

// The public page listing the Whisper models and the languages they know.
inline constexpr std::string_view WHISPER_LANGUAGES_URL =
    "https://github.com/openai/whisper#available-models-and-languages";

// The model used whenever a caller names none: VANTREL_WHISPER_MODEL trimmed, or "small" when it is unset
// or blank. Read once, when the program starts; never compared with the model catalogue.
extern const std::string DEFAULT_MODEL;

// The rule behind DEFAULT_MODEL, for a given value of the environment variable (null when unset).
std::string default_model_from_env(const char* value);

struct LanguageEntry {
    std::string_view code;
    std::string_view name;  // English name; unique even when lower-cased
};

// The 100 languages a Whisper model knows, in Whisper's order.
extern const std::array<LanguageEntry, 100> LANGUAGES;

// Initial prompt handed to the model when it transcribes a language: for "zh" a Simplified-Chinese sentence,
// so that every clip comes out in Simplified characters.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 1> INITIAL_PROMPTS{{
    {"zh",
     "\xe4\xbb\xa5\xe4\xb8\x8b\xe6\x98\xaf\xe6\x99\xae\xe9\x80\x9a\xe8\xaf\x9d\xe7\x9a\x84\xe5\x8f\xa5"
     "\xe5\xad\x90\xe3\x80\x82"},
}};

// The INITIAL_PROMPTS entry of a language code, or none.
std::optional<std::string> initial_prompt(std::string_view language);

// Audio samples with their shape: () for a single value, (N) for mono, (N, C) for frames by channels;
// `data` is row-major (the channels of a frame adjacent) and holds the product of `shape` values.
struct SampleArray {
    std::vector<float> data;
    std::vector<std::size_t> shape;

    static SampleArray mono(std::vector<float> samples);
    static SampleArray frames(std::vector<float> interleaved, std::size_t channels);
};

// One track handed to the Transcription window. The samples are shared, never copied: the window and its worker
// only read them, and they stay valid for as long as either holds the record (the main window hands over its
// render cache's buffers as they are).
struct TrackAudio {
    std::string label;  // the track's label as the main window shows it
    // Rendered audio at sample_rate (mono, or frames x channels); null when the track has none.
    std::shared_ptr<const dsp::AudioBlock> audio = nullptr;
    int sample_rate = WHISPER_SR;  // Hz
    std::string note = {};         // why `audio` is absent, already translated for display
    // Tells whether this is the audio transcribed last time (compared for equality only); absent counts as
    // changed.
    std::optional<nlohmann::json> identity = std::nullopt;
    std::string settings = {};  // the track's options line as the main window shows it
};

// One run of a word or character alignment, in reading order.
struct AlignedSpan {
    std::string kind;       // "equal", "substitute", "delete" or "insert"
    std::string ref;        // reference text covered (display text); empty for an insert
    std::string hyp;        // transcript text covered; empty for a delete
    std::string sep = " ";  // text between the previous span and this one

    bool operator==(const AlignedSpan&) const = default;
};

// Anything that stops a track from being transcribed or scored; the message is one line for the user.
class TranscriptionError : public kvr::UserError {
public:
    explicit TranscriptionError(const std::string& message) : kvr::UserError(message) {}
};

// The user cancelled in the middle of a clip. Not an error and deliberately not a TranscriptionError (nor a
// UserError): callers drop the partial result silently.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return ""; }
};

// True for a model that only transcribes English: a name ending in ".en" or beginning with "distil-"
// (any case).
bool is_english_only(std::string_view model_name);

// The language the model really transcribes when asked for `language`: "en" on an English-only model,
// else `language`, or LANGUAGE when it is empty. Codes are passed through unchecked.
std::string effective_language(std::string_view model_name, std::string_view language);

// A LANGUAGES code for a code or an English name (any case, surrounding blanks ignored), or none.
std::optional<std::string> resolve_language(std::string_view text);

}  // namespace kvr::transcription
