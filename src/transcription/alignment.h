#pragma once
// Shows where a transcript went wrong: the word alignment that score() counts as spans of display words (the
// text as typed where it maps cleanly onto the normalized words), the character alignment behind the CER with
// its spaces put back, and a plain-text rendering in wdiff notation ("{+heard+}", "[-expected-]").
// Stateless; any thread.
#include "transcription/definitions.h"

#include <string>
#include <string_view>
#include <vector>

namespace kvr::transcription {

// One span per run of the word alignment, in reading order. Throws TranscriptionError as score() does.
std::vector<AlignedSpan> align_words(std::string_view reference, std::string_view hypothesis);

// The spans of the character alignment; changes that touch without a space between them merge into one span.
// Throws TranscriptionError as score() does.
std::vector<AlignedSpan> align_chars(std::string_view reference, std::string_view hypothesis);

// One line in wdiff notation: equal text as heard; a change as "{+heard+}" then "[-expected-]", each only when
// not empty; spans joined by their separators (never before the first part written). Never fails.
std::string mark_alignment(const std::vector<AlignedSpan>& spans);

}  // namespace kvr::transcription
