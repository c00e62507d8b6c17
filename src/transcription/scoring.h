#pragma once
// Text normalization and error-rate scoring: folds texts to the form in which words are compared and counts
// word-level (WER, MER, WIL, WIP) and character-level (CER) errors of a transcript against a reference, each
// level from one minimum-edit-distance alignment. Stateless; any thread, several at once.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace kvr::transcription {

// Character-level counts of a score.
struct CharacterCounts {
    long long hits = 0;
    long long substitutions = 0;
    long long deletions = 0;
    long long insertions = 0;
    long long reference_characters = 0;
    long long hypothesis_characters = 0;

    bool operator==(const CharacterCounts&) const = default;
};

// The score of a transcript against a reference. Rates are unrounded, on a 0-100 scale; counts outside
// `characters` are in words. Fields in report order.
struct ScoreRecord {
    double wer = 0.0;
    double mer = 0.0;
    double wil = 0.0;
    double wip = 0.0;
    long long hits = 0;
    long long substitutions = 0;
    long long deletions = 0;
    long long insertions = 0;
    long long reference_words = 0;
    long long hypothesis_words = 0;
    double cer = 0.0;
    CharacterCounts characters;
};

// The compared form of a text: full Unicode lower case; recognizer tokens "<|...|>" removed; every character
// that is not a word character, whitespace or "'" made a space; whitespace runs made one space; trimmed.
// Never fails.
std::string normalize_text(std::string_view text);

// Word and character error rates of `hypothesis` against `reference`. Throws TranscriptionError "the
// reference text is empty after normalization" when the reference has no word. An empty hypothesis scores
// every reference word (and character) as deleted.
ScoreRecord score(std::string_view reference, std::string_view hypothesis);

// The score record as a JSON object in report order ("wer" ... "cer", "characters"): rates as floats, counts
// as integers.
nlohmann::ordered_json score_to_json(const ScoreRecord& record);

}  // namespace kvr::transcription
