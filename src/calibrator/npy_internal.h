#pragma once
// The NPY array file (version 1.0) for one-dimensional little-endian double arrays: the neural stage's cache
// entries. Pure functions; any thread may call them.
#include <optional>
#include <string>
#include <vector>

namespace kvr::calibrator {

// The bytes of an NPY 1.0 file holding `values` as '<f8' of shape (n,).
std::string npy_bytes_f8(const std::vector<double>& values);

// The values of an NPY 1.0 file of '<f8' values, C order, shape (n,); nothing when the bytes are anything
// else (another format, dtype or shape, or a data part whose size does not match the header).
std::optional<std::vector<double>> parse_npy_f8(const std::string& bytes);

}  // namespace kvr::calibrator
