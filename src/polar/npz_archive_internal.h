#pragma once
// The two layers under measurement files, over the shared codec (npz/): a ZIP container in the layout of the
// measurement export tool (deflate members, a ZIP64 extra field in every local header, sizes read from the
// central directory) and the .npy array format, version 1.0 (2.0 and 3.0 headers are read too). Every failure
// is an InvalidValueError whose message starts with the file's label or the array's member name.
// Pure functions on byte strings; any thread may call them.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "npz/npy_format.h"
#include "npz/npy_values.h"
#include "npz/zip_container.h"

namespace kvr::polar_pattern::npz {

using kvr::npz::NpyArray;
using kvr::npz::raw_bytes;
using kvr::npz::shape_text;
using kvr::npz::ZipMember;

// A ZIP archive of the members in order (layout above). Byte-identical for equal input.
std::string zip_bytes(const std::vector<ZipMember>& members);

// The members of a ZIP archive in central-directory order (stored or deflate). Throws InvalidValueError
// ("<label>: ...") for anything that is not a well-formed archive of such members, a bad CRC included.
std::vector<ZipMember> read_zip(std::string_view bytes, const std::string& label);

// The .npy 1.0 bytes of an array. `descr` must be one the reader accepts and `data` must fill the shape.
std::string npy_bytes(const std::string& descr, const std::vector<std::size_t>& shape, std::string_view data);

// Parses one .npy member. Refuses (InvalidValueError naming `member`): a bad magic or version, a header that is
// not the dictionary of 'descr', 'fortran_order' and 'shape', Fortran order, an object or structured array or
// an element type the codec does not read, a negative or overflowing dimension, and data whose size differs
// from the shape's.
NpyArray parse_npy(std::string_view member, std::string_view bytes);

// Element conversions of a parsed array (numeric descr only; texts refuse with InvalidValueError naming member).
std::vector<double> as_doubles(std::string_view member, const NpyArray& array);
std::vector<float> as_floats(std::string_view member, const NpyArray& array);
// A <Un array's elements as UTF-8 texts, trailing zero code units removed.
std::vector<std::string> as_texts(std::string_view member, const NpyArray& array);

// UTF-8 texts as a fixed-width UTF-32LE array body and its descr ("<U" + the longest length, at least 1).
std::pair<std::string, std::string> text_array(const std::vector<std::string>& texts);

}  // namespace kvr::polar_pattern::npz
