#pragma once
// The NPY array file (version 1.0) and the ZIP archive of NPY members (.npz) as the calibrator writes and reads
// them: the neural stage's cache entries and the .npz calibration file. A thin layer over the shared codec
// (npz/npy_format.h, npz/zip_container.h) in the calibrator's shapes and words: archives in the plain 32-bit
// layout, every failure an InvalidValueError with the calibrator's message. Pure functions; any thread may call
// them.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calibrator/base/nd_array.h"

namespace kvr::calibrator {

// One NPY array: its element description ("<f4", "<c8", "<U12", ...), its shape and its raw row-major bytes.
struct NpyArray {
    std::string descr;
    Shape shape;
    std::string data;
};

// The bytes of an NPY 1.0 file (header padded with spaces and a line feed to a multiple of 64 bytes). Throws
// InvalidValueError for an element type the reader refuses or data that does not exactly fill the shape.
std::string npy_bytes(const NpyArray& array);

// The array in NPY 1.0, 2.0 or 3.0 bytes. Throws InvalidValueError for anything else, for an object or structured
// element type (refused before its data is looked at), for Fortran order, and when the data part's size is not
// exactly the shape's element count times the element size.
NpyArray parse_npy(std::string_view bytes);

// The bytes of an NPY 1.0 file holding `values` as '<f8' of shape (n,).
std::string npy_bytes_f8(const std::vector<double>& values);

// The values of an NPY file of '<f8' values, shape (n,); nothing when the bytes are anything else.
std::optional<std::vector<double>> parse_npy_f8(const std::string& bytes);

// A ZIP archive of the members (name, bytes) in order, each deflate-compressed, in the plain 32-bit layout.
// Throws InvalidValueError for an archive beyond its limits.
std::string zip_bytes(const std::vector<std::pair<std::string, std::string>>& members);

// The members of a ZIP archive (ZIP64 records and extra fields included) in central-directory order, stored or
// deflate-compressed, each checked against its CRC-32. Throws InvalidValueError for anything that is not such an
// archive, sizes or offsets outside the file, a declared size beyond what deflate can expand the compressed bytes to,
// and a member that does not inflate to exactly its declared size.
std::vector<std::pair<std::string, std::string>> read_zip(std::string_view bytes);

}  // namespace kvr::calibrator
