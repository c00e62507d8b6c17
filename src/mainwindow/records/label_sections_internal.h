#pragma once
// The helpers of label_sections.h that only its folder uses, reachable from tests.
#include "mainwindow/records/label_sections.h"

namespace kvr::gui {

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
