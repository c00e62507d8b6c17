#pragma once
// Kit channel presets: the columns of a recording that one mode of a shipping kit reads, so a calibrator run
// can be compared like for like with that mode. `KITS` is the fixed table; `resolve` turns a preset name or an
// explicit channel list into the channel selection for one recording and a one-line explanation.
// Thread rules: the table is constant; `resolve` is a pure function.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errors.h"

namespace kvr::calibrator {

struct KitRow {
    std::string_view key;
    std::vector<long long> ch;   // the columns read, in order; empty means all columns of the recording
    std::optional<long long> n;  // the kit's channel count; absent only for "auto"
    std::string_view note;
};

// The 18 rows in table order.
const std::vector<KitRow>& KITS();

// A refused kit or channel list; the message is written for the user.
class KitUsageError : public InvalidValueError {
public:
    explicit KitUsageError(const std::string& message) : InvalidValueError(message) {}
};

// A channel selection (absent: every column of the recording) and its explanation.
struct KitSelection {
    std::optional<std::vector<long long>> channels;
    std::string note;
};

// "[0, 1, 5, 7]"
std::string printed_list(const std::vector<long long>& values);

// The selection for a recording of n_file columns: the explicit list when it is non-empty, else the kit's
// row (absent, empty or "auto": every column). Throws KitUsageError for explicit columns outside
// 0..n_file-1, an unknown kit and a recording with fewer columns than the kit has, and InvalidValueError
// naming an explicit item that is not a decimal integer.
KitSelection resolve(const std::optional<std::string>& kit, const std::optional<std::string>& explicit_list,
                     long long n_file);

}  // namespace kvr::calibrator
