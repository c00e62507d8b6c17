#pragma once
// Generating a Generalized Beamformer calibration file (module "ziz_calibrate"): one labelled 3QUEST take of a
// device becomes one `.ziz` file. The request is checked in words before the long calibration runs (capsule
// count before anything is read, highest channel once the take is read), the measured record is checked for
// non-finite values, written as a ZIZ1 container in a fresh temporary folder (always removed), converted to
// the kit-parameter record and written to the destination.
// Thread rules: no state; generate_calibration runs on a worker thread of the caller's choosing and touches only
// its arguments and the files it names; safe_file_name and take_files may run on any thread.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calibrator/record/calfile.h"
#include "calibrator/takes/take.h"

namespace kvr::calibrator {

// The capsule counts a Generalized Beamformer calibration accepts, in message order.
inline constexpr std::array<int, 5> SUPPORTED_COUNTS = {2, 3, 4, 6, 8};

// The name with < > : " / \ | ? * and control characters U+0000-U+001F replaced by "_", then spaces and dots
// stripped from both ends; "calibration" when nothing is left.
std::string safe_file_name(std::string_view name);

// The take folder's (device recording, reference, labels), as the take reader finds them; a missing file is
// absent.
take::TakeFiles take_files(const std::filesystem::path& folder);

// Refuses a record holding a NaN or infinite value in its arrays, its static gain or its measured levels with
// InvalidValueError "the calibration's <field> is not finite".
void check_finite_record(const CalFile& cal);

// Writes the calibration of the take in `folder` over `channels` to `out_file` (when given and not empty) or
// to out_dir / (safe_file_name(name) + ".ziz"), creating missing parent folders, and returns that path. Throws
// InvalidValueError for an unsupported capsule count ("5 capsules: the Generalized Beamformer takes 2, 3, 4,
// 6, 8", before anything is read) and a channel past the recording ("the device recording has 4 channels"),
// the take reader's, the calibration's and the record check's errors, ZizError from the conversion and file
// system errors. No temporary folder survives the call; an existing destination is replaced only by a complete
// file.
std::filesystem::path generate_calibration(const std::filesystem::path& folder, const std::vector<long long>& channels,
                                           const std::string& name, const std::filesystem::path& out_dir,
                                           const std::string& author = "", const std::string& kit = "",
                                           const std::string& note = "",
                                           const std::optional<std::filesystem::path>& out_file = std::nullopt);

}  // namespace kvr::calibrator
