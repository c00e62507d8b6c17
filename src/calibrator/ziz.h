#pragma once
// The ZIZ1 calibration container (module "ziz"): the hardware half of a CalFile as one self-checking binary
// file that a reader without any library can take apart. Layout (little-endian): the magic "ZIZ1", the u32
// header length H (a multiple of 8), H bytes of compact ASCII JSON padded with spaces, the data part (each
// array followed by zero bytes up to a multiple of 8), and the CRC-32 of everything before it. The dereverberation
// filters never travel in it.
// Pure functions; any thread may call them.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "calibrator/calfile.h"

namespace kvr::calibrator::ziz {

inline constexpr std::string_view MAGIC = "ZIZ1";
inline constexpr std::string_view FORMAT = "ziz-1";
inline constexpr std::string_view EXT = ".ziz";

// The clock that stamps "created"; the system clock when empty.
using Clock = std::function<std::chrono::system_clock::time_point()>;

// The container of `cal`: arrays w, d, eq, kappa, nb, gate_thr, phi_prior that are present, as c64 or f32, and a
// header whose meta carries the wind keys (always), the descriptive keys that are set, stat_nr, dyn_post and
// speech_floor_db (always, null included), then every member of `meta` (a present key keeps its place), a
// "created" stamp of local time unless one is there, and "name" (the argument, else a set name in the meta, else
// ""). The record and `meta` are not changed.
// Throws InvalidValueError("a .ziz needs beam weights; this calibration has none") when w is absent.
std::string to_bytes(const CalFile& cal, const std::string& name = "",
                     const std::optional<nlohmann::ordered_json>& meta = std::nullopt, const Clock& clock = {});

}  // namespace kvr::calibrator::ziz
