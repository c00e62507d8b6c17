#pragma once
// A recording's transcript sidecar (<stem>_transcript.txt in the Audacity label format beside it): which source
// plays when, and what the talker says. Two readers: the source spans the Ambisonics window lights, and the
// talker's sentences that give the Transcription window its reference. Stateless: every call locates and reads
// the sidecar anew. Any thread (the main window calls them on the GUI thread).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ambisonics/ambisonics.h"

namespace kvr::gui {

// The sources whose content is speech, compared exactly.
inline constexpr std::array<std::string_view, 2> TRANSCRIPT_TALKERS = {"hats", "talker"};
// A bracketed tag inside a row's content: "[", any run of characters other than "]", "]".
inline constexpr std::string_view TRANSCRIPT_TAG = R"(\[[^\]]*\])";

// One span per sidecar row, in file order, named after the row's source, bounds = seconds x rate rounded half to
// even; not sorted, merged or clipped. Empty without a sidecar. Throws LabelDecodeError for a sidecar that is
// not UTF-8, InvalidValueError for a time that is not finite.
std::vector<ambisonics::SourceSpan> load_source_spans(const std::string& wav_path, int sample_rate);

// The talker's sentences (tags made spaces, white space collapsed) ordered by start, end and text, those whose
// middle (start + end) / 2 x rate lies in [span.first, span.second) when a span is given, joined by spaces.
// None without a sidecar or without any talker words; the empty text when none falls in the span. Throws
// LabelDecodeError for a sidecar that is not UTF-8.
std::optional<std::string> transcript_text(const std::string& wav_path,
                                           const std::optional<std::pair<long long, long long>>& span, int sample_rate);

}  // namespace kvr::gui
