#pragma once
// Internal names of the take module: label reading, the standard row picker, the alignment lag and shift, and
// the file finder under an explicit file-name rule. Pure functions; any thread may call them.
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "calibrator/takes/take.h"

namespace kvr::calibrator::take {

inline constexpr const char* OLD_MAIN_ = "3Q standard";  // start of the main row's text, older layout
inline constexpr const char* OLD_PREFIX_ = "3Q ";        // start of every sub-row's text, older layout
inline constexpr double XCORR_S_ = 30.0;                 // seconds at the start that the alignment correlates
inline constexpr double MAX_LAG_S_ = 5.0;                // largest offset searched, either direction

// How a platform matches and orders file names: case-sensitive globbing and code point order (Linux, macOS),
// or letter case ignored with lower-cased names in code point order (Windows).
enum class FileNameRule { CaseSensitive, CaseInsensitive };
FileNameRule platform_file_name_rule_();
TakeFiles find_take_files_for_(const std::filesystem::path& folder, FileNameRule rule);

// The label rows of the file in file order (UTF-8 with U+FFFD for bad bytes; a leading byte-order mark is
// dropped). Throws std::filesystem::filesystem_error when the file cannot be read.
std::vector<LabelRow> parse_labels_(const std::filesystem::path& path);
// The rows of a label text (the file's bytes).
std::vector<LabelRow> parse_label_text_(std::string_view bytes);
// A label time: a decimal number with optional sign, exponent, single underscores between digits, decimal digits
// of any script, or inf / infinity / nan in any letter case; surrounding white space is ignored.
std::optional<double> parse_label_number_(std::string_view field);

// The standard row map of the rows, or absent when they hold no main row.
std::optional<StandardRowMap> standard_spans_(const std::vector<LabelRow>& rows);

// (lag, correlation) of x against ref in the 300-3400 Hz band over the first max_s seconds; the lag is positive
// when x is late. Throws InvalidValueError when either signal is empty or the window needs a transform longer
// than 2^30 points.
std::pair<long long, double> xcorr_lag_(const NdArray<double>& ref, const NdArray<double>& x, int sr,
                                        double max_s = XCORR_S_, double max_lag_s = MAX_LAG_S_);

// n_out values: element i is x[i + lag] where that index lies in x, 0 elsewhere.
NdArray<double> shift_(const NdArray<double>& x, long long lag, Index n_out);

}  // namespace kvr::calibrator::take
