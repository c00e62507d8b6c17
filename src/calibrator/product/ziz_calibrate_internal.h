#pragma once
// The steps of generate_calibration after the measurement, reachable from tests with a record made by hand.
// Thread rules: no state; any thread may call it.
#include <filesystem>
#include <optional>
#include <string>

#include "calibrator/record/calfile.h"

namespace kvr::calibrator::ziz_calibrate_detail {

// The take folder's own name (the last component of its path, also when the path ends in a separator).
std::string source_name(const std::filesystem::path& folder);

// Checks the record for non-finite values, writes it as "cal.ziz" (ZIZ1, meta "author" / "source" / "note") in
// a fresh temporary folder that is removed however this returns, converts it to the kit-parameter record and
// writes that to `out_file` (when given and not empty) or out_dir / (safe_file_name(name) + ".ziz"), making
// missing parent folders. Returns the destination. A refused record or conversion leaves an existing
// destination untouched.
std::filesystem::path write_calibration(const CalFile& cal, const std::filesystem::path& folder,
                                        const std::string& name, const std::filesystem::path& out_dir,
                                        const std::string& author, const std::string& note,
                                        const std::optional<std::filesystem::path>& out_file);

}  // namespace kvr::calibrator::ziz_calibrate_detail
