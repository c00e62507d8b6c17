#pragma once
// Pieces of the take loader reachable from tests: Python's float() and int() of sidecar values, and the take
// built from a parsed sidecar object.
#include "doa/takes/doa_take.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/capped_read.h"

namespace kvr::doa_take {

// A sidecar larger than this is unreadable (a five-minute take's sidecar is about 150 KiB).
inline constexpr std::uintmax_t MAX_SIDECAR_BYTES = capped_read::DOA_TAKE_SIDECAR.cap;
// A sidecar holding more JSON values than this is unreadable: it bounds the parsed document (some 16 bytes a
// value) far below what the byte cap alone allows; a take of 9 hours at 30 frames a second holds fewer.
inline constexpr std::size_t MAX_SIDECAR_VALUES = 1'000'000;
// A sidecar nested deeper than this is unreadable (the parser recurses per level; a sidecar nests three).
inline constexpr int MAX_SIDECAR_DEPTH = 256;
// An inferred take from a video header claiming more frames than this is none.
inline constexpr long long MAX_INFERRED_FRAMES = 10'000'000;

// Python's float() and int() of a JSON value, with Python's messages; InvalidValueError when it cannot convert.
double _as_float(const Json& value);
long long _as_int(const Json& value);

// Steps 4 to 10 of loading a take, for a sidecar that parsed to an object.
std::optional<DoaTake> _take_from_sidecar(const std::filesystem::path& audio_path, const std::filesystem::path& sidecar,
                                          const Json& data, TakeRefusal* refusal = nullptr);

}  // namespace kvr::doa_take
