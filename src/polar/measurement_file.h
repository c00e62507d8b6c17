#pragma once
// Measurement files <id>.npz: a ZIP of .npy 1.0 arrays (angles, channels, sample_rate, impulse_response, attrs,
// and optionally noise_psd with frequency_spacing), as the maker's export tool writes them.
// No state: several threads may load or write at once (distinct paths for writing).
#include <filesystem>

#include "polar/polar_records.h"

namespace kvr::polar_pattern {

// Writes `measurement` at `path` (".npz" appended when the name lacks it): members in the table order,
// deflate, a ZIP64 extra field in every local header; attrs as one JSON text of "id" and every entry of
// `attrs` (an "id" there wins), keys sorted, ", " and ": ", non-ASCII as \u escapes.
// Throws InvalidValueError for an ir of other than three axes, and UserError when the file cannot be written.
void write_measurement(const std::filesystem::path& path, const Measurement& measurement);

// Reads a measurement file. Throws InvalidValueError naming the problem for a file that is not such an
// archive (missing member, attrs not a JSON object, no or non-numeric "id", malformed or mistyped array,
// object array, a shape larger than its data, a truncated or corrupt member) and, once read, for an ir that
// breaks the invariant: "<path>: impulse_response (72, 4) does not match 72 angles x 4 channels".
// Sizes are checked before anything is allocated; no partial record is returned.
Measurement load_measurement(const std::filesystem::path& path);

}  // namespace kvr::polar_pattern
