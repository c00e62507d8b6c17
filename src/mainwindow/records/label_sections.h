#pragma once
// Audacity label sidecars of a recording and the sections made of them: the sidecar naming rule, the reader of
// the label format, the grouping of consecutive labels that share a clean common beginning into named
// sections, and the 3QUEST order of the Section picker. Plain functions without state; any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/errors.h"

namespace kvr::gui {

// One named section of a recording: the half-open range of frame indices [start_sample, end_sample) into the
// recording's buffer. Not clamped here: users clamp their slices to the buffer.
struct LabelSection {
    std::string name;
    std::int64_t start_sample = 0;
    std::int64_t end_sample = 0;
    bool operator==(const LabelSection&) const = default;
};

// One row of a label file: start and end in seconds, the trimmed name; in file order, unvalidated.
struct LabelRow {
    double start = 0.0;
    double end = 0.0;
    std::string name;
    bool operator==(const LabelRow&) const = default;
};

// A label file whose text is not valid UTF-8. what(): "'utf-8' codec can't decode byte 0x.. in position N".
class LabelDecodeError : public UserError {
public:
    using UserError::UserError;
};

// The most labels a label file may hold: far more than any recording's sections (a 3QUEST session has a few
// dozen), few enough that the rows, the sections and the Section picker stay small.
inline constexpr std::size_t MAX_LABEL_ROWS = 10'000;

// A label file with more than MAX_LABEL_ROWS labels. what(): "the label file holds more than 10000 labels".
class TooManyLabelsError : public UserError {
public:
    explicit TooManyLabelsError(std::size_t most);
};

inline constexpr int SECTION_LCP_THRESHOLD = 5;

// The longest section name kept, in characters (code points): longer than any Section picker row shows. A longer
// name is cut there and ends with "…", so that with at most MAX_LABEL_ROWS sections the names hold at most
// MAX_LABEL_ROWS x (4 x MAX_SECTION_NAME_CHARS + 3) bytes, whatever the label file's names hold.
inline constexpr std::size_t MAX_SECTION_NAME_CHARS = 120;

// The sidecar of `wav_path` in its own folder: `<stem><suffix>` (content token removed, a trailing "_dut"
// dropped), else a folder entry equal to that name once its own token is removed, else the first candidate.
// Always a path; it need not exist.
std::string _label_file_path_for(const std::string& wav_path, const std::string& suffix = "_labels.txt");
// The label rows of a file; empty when it cannot be opened or read. Throws LabelDecodeError on text that is
// not UTF-8, TooManyLabelsError past MAX_LABEL_ROWS rows (the reading stops there) and
// capped_read::FileTooLargeError on a file over the label files' cap.
std::vector<LabelRow> _parse_label_file(const std::string& path);
// The label rows of a label file's text, with the same refusals.
std::vector<LabelRow> _parse_label_text(std::string_view text);
// Character by character (code points), case-sensitive.
std::string _longest_common_prefix(std::string_view a, std::string_view b);
// (bucket 2..8, secondary, text): 3QUEST conditions by SNR, highest first; then standard, low SNR, very low SNR,
// 360 distractor, THD test; then every other name alphabetically, ignoring case.
using SortKey3Quest = std::tuple<int, std::int64_t, std::string>;
SortKey3Quest _3quest_sort_key(std::string_view name);

bool _lcp_at_token_boundary(std::string_view lcp, std::string_view full_a, std::string_view full_b);
std::string _clean_section_name(std::string_view s);
// `name` (UTF-8) as a section keeps it: its first MAX_SECTION_NAME_CHARS characters and "…" when it is longer,
// else whole.
std::string _bounded_section_name(std::string_view name);
// Consecutive rows merge while their common beginning is at least 5 characters long and ends at a word
// boundary; each section's name is the cleaned common beginning, bounded (`_bounded_section_name`); sorted
// stably by the 3QUEST key. Throws InvalidValueError for a time that gives no sample index (not finite, or out
// of range).
std::vector<LabelSection> _group_label_sections(const std::vector<LabelRow>& rows, int sample_rate);
// The sections of a recording, or none when it has no sidecar or no usable row. Reading errors pass through.
std::optional<std::vector<LabelSection>> _load_label_sections(const std::string& wav_path, int sample_rate);
// The Section picker's row selected at first: the first section whose name holds "standard 3quest" in any
// case, else the first.
int _default_section_index(const std::vector<LabelSection>& sections);

}  // namespace kvr::gui
