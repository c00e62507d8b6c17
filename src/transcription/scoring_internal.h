#pragma once
// Internals of scoring shared with the alignment module and tests: the token aligner and the word and
// character paths that feed both the counts and the displayed alignment.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::transcription::detail {

// One maximal run of an alignment: half-open token ranges on both sides.
struct AlignmentRun {
    std::string kind;  // "equal", "substitute", "delete", "insert"
    std::size_t ref_start = 0;
    std::size_t ref_end = 0;
    std::size_t hyp_start = 0;
    std::size_t hyp_end = 0;

    bool operator==(const AlignmentRun&) const = default;
};

struct TokenAlignment {
    long long hits = 0;
    long long substitutions = 0;
    long long deletions = 0;
    long long insertions = 0;
    double wer = 0.0;  // (S + D + I) / (H + S + D)
    double mer = 0.0;  // (S + D + I) / (H + S + D + I)
    std::vector<AlignmentRun> runs;
};

// Aligns two token lists (reference first, never empty) with the fewest substitutions, deletions and
// insertions. Among alignments of that cost it takes one with the most hits. Remaining ties are settled
// deterministically: walking back from the end, a match or substitution first, then a deletion, then an
// insertion (very long inputs are first split in half where the two halves' best costs meet, the earliest
// such point, so memory stays linear in the lengths).
TokenAlignment align_tokens(const std::vector<std::uint32_t>& ref, const std::vector<std::uint32_t>& hyp);

// Splits a normalized text at its spaces; empty text gives no words.
std::vector<std::string> split_words(std::string_view normalized);

struct WordPath {
    TokenAlignment alignment;
    std::vector<std::string> ref_words;
    std::vector<std::string> hyp_words;
};

// The one word alignment behind score() and align_words(). Throws the empty-reference TranscriptionError.
WordPath process_words(std::string_view reference, std::string_view hypothesis);

struct CharTokens {
    std::u32string chars;      // the normalized text's characters without its spaces
    std::vector<bool> spaced;  // true where a space stood before the character (never the first)
};

CharTokens char_tokens(std::string_view text);

struct CharPath {
    TokenAlignment alignment;
    CharTokens ref;
    CharTokens hyp;
};

// The one character alignment behind the CER and align_chars(). Throws the empty-reference error.
CharPath process_chars(std::string_view reference, std::string_view hypothesis);

// normalize_text on code points.
std::u32string normalize(std::u32string_view text);

}  // namespace kvr::transcription::detail
