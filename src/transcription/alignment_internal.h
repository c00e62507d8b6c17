#pragma once
// Internals of the alignment display, reachable from tests.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::transcription::detail {

// One display string per normalized word of `text` (the typed piece, with casing and glued punctuation), or
// none when the typed words cannot be matched one to one with the normalized words.
std::optional<std::vector<std::string>> display_words(std::string_view text);

}  // namespace kvr::transcription::detail
