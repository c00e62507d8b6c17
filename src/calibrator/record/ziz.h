#pragma once
// The ZIZ1 calibration container (module "ziz"): the hardware half of a CalFile as one self-checking binary
// file that a reader without any library can take apart. Layout (little-endian): the magic "ZIZ1", the u32
// header length H (a multiple of 8), H bytes of compact ASCII JSON padded with spaces, the data part (each
// array followed by zero bytes up to a multiple of 8), and the CRC-32 of everything before it. The dereverberation
// filters never travel in it.
// Pure functions; any thread may call them.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "calibrator/record/calfile.h"

namespace kvr::calibrator::ziz {

inline constexpr std::string_view MAGIC = "ZIZ1";
inline constexpr std::string_view FORMAT = "ziz-1";
inline constexpr std::string_view EXT = ".ziz";

// The clock that stamps "created"; the system clock when empty.
using Clock = CreatedClock;

// The container of `cal`: arrays w, d, eq, kappa, nb, gate_thr, phi_prior that are present, as c64 or f32, and a
// header whose meta carries the wind keys (always), the descriptive keys that are set, stat_nr, dyn_post and
// speech_floor_db (always, null included), then every member of `meta` (a present key keeps its place), a
// "created" stamp of local time unless one is there, and "name" (the argument, else a set name in the meta, else
// ""). The record and `meta` are not changed.
// Throws InvalidValueError("a .ziz needs beam weights; this calibration has none") when w is absent.
std::string to_bytes(const CalFile& cal, const std::string& name = "",
                     const std::optional<nlohmann::ordered_json>& meta = std::nullopt, const Clock& clock = {});

// The record in `buf`: the arrays of the table (c64 as complex doubles, f32 as doubles, at their stored shapes),
// channels, ref, nfft, hop, sr and gain_db from the header, g_wpe absent, and the header's meta with "format" set
// to "ziz-1". Every failure is an InvalidValueError, checked in this order: "not a Generalized Beamformer
// calibration (.ziz)" (shorter than 12 bytes or another magic), ".ziz checksum failed: the file is damaged or
// truncated", a header length past the data, the JSON reader's error, "unsupported .ziz format <value> (this reads
// ziz-1)", then the header's own problems (a missing key, an unknown dtype, a negative or out-of-range array
// position, a shape that overflows or does not match the bytes). Nothing is allocated for an array before its
// position and size are checked against the data, and no partial record is returned.
CalFile from_bytes(std::string_view buf);

// The path `path` takes: its extension replaced by ".ziz" (or ".ziz" appended) unless it is ".ziz" in any
// letter case.
std::filesystem::path ziz_path(const std::filesystem::path& path);

// Writes to_bytes(cal, name or the file's stem, meta) to ziz_path(path), creating missing folders, through a
// temporary file in the same folder renamed over the target (an existing file is never left half written).
// Returns the path written. File-system failures raise std::filesystem::filesystem_error.
std::filesystem::path save(const CalFile& cal, const std::filesystem::path& path, const std::string& name = "",
                           const std::optional<nlohmann::ordered_json>& meta = std::nullopt, const Clock& clock = {});

// from_bytes of the whole file at `path`.
CalFile load(const std::filesystem::path& path);

}  // namespace kvr::calibrator::ziz
