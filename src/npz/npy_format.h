#pragma once
// The NPY array format: one array per byte string, written as version 1.0 (header padded with blanks and a
// newline so the data starts at a multiple of 64 bytes), read in versions 1.0, 2.0 and 3.0. Little-endian,
// row-major only. Element types: <f4 <f8 <c8 <c16 <i4 <i8 |b1 and <Un (n >= 1 UTF-32 code units).
// The reader checks every size in the header against the bytes that are there before it allocates, and refuses
// object and structured arrays from the header alone. Failures are FormatError (npz/format_error.h).
// Pure functions; any thread may call them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::npz {

// One array: its element description ("<f8", "<U5", ...), its shape (empty for a zero-dimensional array) and
// its raw row-major bytes.
struct NpyArray {
    std::string descr;
    std::vector<std::size_t> shape;
    std::string data;

    std::size_t count() const;      // product of the shape (1 for a zero-dimensional array)
    std::size_t item_size() const;  // bytes per element of descr (0 for a descr the codec does not read)
};

// The size in bytes of one element of `descr`, or nothing for an element type the codec does not read.
std::optional<std::size_t> element_size(std::string_view descr);

// The shape as NumPy prints it: "(72, 4)", "(72,)", "()".
std::string shape_text(const std::vector<std::size_t>& shape);

// The NPY 1.0 bytes of the array. The header dictionary is {'descr': ..., 'fortran_order': False, 'shape': ..., }.
// Throws FormatError (unsupported_type, data_short, data_mismatch) when descr is not one the reader accepts or
// the data is not exactly the shape's element count times the element size.
std::string npy_bytes(const std::string& descr, const std::vector<std::size_t>& shape, std::string_view data);
inline std::string npy_bytes(const NpyArray& array) { return npy_bytes(array.descr, array.shape, array.data); }

// The array in `bytes`. Throws FormatError for a bad magic or version, a header that is not the dictionary of
// the three keys, a structured or object array, Fortran order, an element type not listed above, a negative or
// overflowing dimension, and data whose size is not exactly the shape's.
NpyArray parse_npy(std::string_view bytes);

}  // namespace kvr::npz
