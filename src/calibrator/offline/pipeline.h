#pragma once
// The calibrator's one-pass offline enhancer (module "pipeline"): `process` turns a multichannel recording into
// one enhanced mono signal of exactly the input's length, steered by a UBFConfig, optionally helped by the
// labelled spans of a take, the reference stimulus or a stored calibration, and optionally returns a debug
// record of its intermediate results and a CalFile of its own run for the real-time engine.
// Thread rules: `process` runs on the caller's thread from start to finish, keeps nothing between calls and never
// modifies its arguments; concurrent calls on distinct inputs are independent. The result belongs to the caller.
#include <complex>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "calibrator/base/nd_array.h"
#include "calibrator/record/calfile.h"
#include "calibrator/record/ubf_config.h"
#include "calibrator/stages/array_measurement.h"
#include "calibrator/stages/fixed_mode.h"

namespace kvr::calibrator {

// Labelled stretches of the recording by name, (start, end) in seconds of its own time: "prefix" (clean
// speech) and "noise" (noise only) are the ones the stages read.
using Spans = std::map<std::string, std::pair<double, double>>;

// A measured calibration as a stage left it: segment, blind or streaming (Calibration) or fixed-mode.
using MeasuredCalibration = std::variant<Calibration, FixedCalibration>;

// One value of the debug record; std::monostate is the absent value of a stage that did not run.
using DebugValue = std::variant<std::monostate, long long, std::string, std::vector<double>, std::vector<long long>,
                                NdArray<double>, NdArray<std::complex<double>>, MeasuredCalibration>;

// The debug record: its keys in their fixed order, each with its value.
using DebugRecord = std::vector<std::pair<std::string, DebugValue>>;

// The value under `key`, or nullptr when the record has no such key.
const DebugValue* debug_value(const DebugRecord& record, std::string_view key);

// What `process` returns. `y` always; `cal` exactly when return_cal was set; `debug` exactly when return_debug
// was set: the full record ("p", "ref", "w", "G", "Gtot", "Y", "Nb", "consensus", "Ndyn", "gd", "dropped",
// "calib", "wind", "steer", "steer_note") without return_cal, the short one ("p", "ref", "dropped") with it.
struct ProcessResult {
    NdArray<double> y;  // (n,) double precision, finite
    std::optional<CalFile> cal;
    std::optional<DebugRecord> debug;
};

// Enhances x ((n,) one channel, or (n, C) samples by columns) at sr Hz. cfg absent: every field at its default.
// channels: the input columns to analyse, in this order (all columns in order when absent).
// Throws InvalidValueError, before any work, when x has more than two dimensions, a channels entry lies outside
// the input's columns, or x or ref_sig holds a NaN or infinite sample (naming the first); when a stored
// calibration needs channels the input does not offer ("calibration needs channels [...], this file offers
// [...]"), or its weights or noise do not fit the analysis; and passes on the failures of the stages
// (LinAlgError of a measured beam, the neural engines' errors, ...). No partial result is returned.
ProcessResult process(const NdArray<double>& x, long long sr, const std::optional<UBFConfig>& cfg = std::nullopt,
                      const std::optional<std::vector<long long>>& channels = std::nullopt, bool return_debug = false,
                      const std::optional<Spans>& spans = std::nullopt,
                      const std::optional<NdArray<double>>& ref_sig = std::nullopt,
                      const std::optional<CalFile>& cal = std::nullopt, bool return_cal = false);

}  // namespace kvr::calibrator
