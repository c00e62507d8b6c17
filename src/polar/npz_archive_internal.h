#pragma once
// The two layers under measurement files: a ZIP container (deflate members, a ZIP64 extra field in every
// local header, sizes read from the central directory) and the .npy array format, version 1.0 (2.0 and 3.0
// headers are read too). Pure functions on byte strings; any thread may call them.
// Every reader checks sizes before allocating: a member is never inflated beyond the size the central
// directory declares, nor declared larger than deflate can expand its compressed bytes, and an array header
// must describe exactly the bytes that follow it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::polar_pattern::npz {

struct ZipMember {
    std::string name;
    std::string content;
};

// A ZIP archive of the members in order: deflate, fixed time stamps (1980-01-01 00:00), a ZIP64 extra field
// (uncompressed and compressed sizes) in every local header whose size fields read 0xFFFFFFFF. Byte-identical
// for equal input.
std::string zip_bytes(const std::vector<ZipMember>& members);

// The members of a ZIP archive in central-directory order (stored or deflate). Throws InvalidValueError
// ("<label>: ...") for anything that is not a well-formed archive of such members, a bad CRC included.
std::vector<ZipMember> read_zip(std::string_view bytes, const std::string& label);

// One array of a .npy member: its type descriptor ("<f8", "<U5", ...), shape and raw row-major data.
struct NpyArray {
    std::string descr;
    std::vector<std::size_t> shape;
    std::string data;

    std::size_t count() const;       // product of the shape (1 for a zero-dimensional array)
    std::size_t item_size() const;   // bytes per element of descr
};

// The .npy 1.0 bytes of an array: magic, version, header length, the header dictionary padded with blanks and
// a newline so the data starts at a multiple of 64, then the data. `descr` must be one the reader accepts.
std::string npy_bytes(const std::string& descr, const std::vector<std::size_t>& shape, std::string_view data);

// Parses one .npy member. Refuses (InvalidValueError naming `member`): a bad magic or version, a header that is
// not the dictionary of 'descr', 'fortran_order' and 'shape', Fortran order, an object array or any descr other
// than <f8 <f4 <i8 <i4 <Un, a negative or overflowing dimension, and data whose size differs from the shape's.
NpyArray parse_npy(std::string_view member, std::string_view bytes);

// The shape as the system prints it: "(72, 4)", "(72,)", "()".
std::string shape_text(const std::vector<std::size_t>& shape);

// Element conversions of a parsed array (numeric descr only; texts refuse with InvalidValueError naming member).
std::vector<double> as_doubles(std::string_view member, const NpyArray& array);
std::vector<float> as_floats(std::string_view member, const NpyArray& array);
// A <Un array's elements as UTF-8 texts, trailing zero code units removed.
std::vector<std::string> as_texts(std::string_view member, const NpyArray& array);

// UTF-8 texts as a fixed-width UTF-32LE array body and its descr ("<U" + the longest length, at least 1).
std::pair<std::string, std::string> text_array(const std::vector<std::string>& texts);

}  // namespace kvr::polar_pattern::npz
