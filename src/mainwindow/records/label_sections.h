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

// (bucket 2..8, secondary, text): 3QUEST conditions by SNR, highest first; then standard, low SNR, very low SNR,
// 360 distractor, THD test; then every other name alphabetically, ignoring case.
using SortKey3Quest = std::tuple<int, std::int64_t, std::string>;
SortKey3Quest sort_key_3quest(std::string_view name);

}  // namespace kvr::gui
