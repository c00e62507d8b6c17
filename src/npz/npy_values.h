#pragma once
// The elements of a parsed NPY array as host values, and host values as array bodies: numbers widened or
// narrowed from any numeric element type, complex values, and fixed-width UTF-32 texts. Failures are FormatError
// (not_numbers, not_texts, invalid_text). Pure functions; any thread may call them.
#include <bit>
#include <complex>
#include <string>
#include <utility>
#include <vector>

#include "npz/npy_format.h"

namespace kvr::npz {

// The elements of a real array (<f4 <f8 <i4 <i8 |b1) converted to double or float.
std::vector<double> as_doubles(const NpyArray& array);
std::vector<float> as_floats(const NpyArray& array);

// The elements of a complex (<c8 <c16) or real array as complex doubles (a real element's imaginary part 0).
std::vector<std::complex<double>> as_complex(const NpyArray& array);

// A <Un array's elements as UTF-8 texts, trailing zero code units removed. Throws FormatError (not_texts,
// invalid_text for a code point above U+10FFFF or a surrogate).
std::vector<std::string> as_texts(const NpyArray& array);

// UTF-8 texts as the body of a fixed-width UTF-32LE array and its descr ("<U" + the longest length, at least 1).
std::pair<std::string, std::string> text_array(const std::vector<std::string>& texts);

// Little-endian bytes of numbers as an array body ("<f8" for double, "<f4" for float, "<i8" for std::int64_t).
template <class T>
std::string raw_bytes(const std::vector<T>& values) {
    static_assert(std::endian::native == std::endian::little, "NPY bodies are little-endian host data");
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

}  // namespace kvr::npz
