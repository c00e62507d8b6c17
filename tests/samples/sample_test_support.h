#pragma once
// Shared pieces of the sample-library tests: a token, stamped keys, and reading files back.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kvr::test {

// 64 lower-case hex digits.
inline const std::string T = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// Another token.
inline const std::string U = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

inline std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace kvr::test
