// NPY 1.0: magic "\x93NUMPY", version 1.0, a little-endian 16-bit header length, a Python-literal header dict
// padded with spaces and a newline to a multiple of 64 bytes, then the raw values.
#include <bit>
#include <cstdint>
#include <cstring>

#include "calibrator/npy_internal.h"

namespace kvr::calibrator {
namespace {

const std::string kMagic("\x93NUMPY\x01\x00", 8);

std::string header_for(std::size_t n) {
    std::string dict = "{'descr': '<f8', 'fortran_order': False, 'shape': (" + std::to_string(n) + ",), }";
    const std::size_t unpadded = kMagic.size() + 2 + dict.size() + 1;
    dict.append((64 - unpadded % 64) % 64, ' ');
    dict.push_back('\n');
    return dict;
}

}  // namespace

std::string npy_bytes_f8(const std::vector<double>& values) {
    static_assert(std::endian::native == std::endian::little, "the cache layout is little-endian");
    const std::string dict = header_for(values.size());
    std::string out = kMagic;
    out.push_back(static_cast<char>(dict.size() & 0xFF));
    out.push_back(static_cast<char>(dict.size() >> 8));
    out += dict;
    const std::size_t at = out.size();
    out.resize(at + values.size() * sizeof(double));
    if (!values.empty()) std::memcpy(out.data() + at, values.data(), values.size() * sizeof(double));
    return out;
}

std::optional<std::vector<double>> parse_npy_f8(const std::string& bytes) {
    if (bytes.size() < kMagic.size() + 2 || bytes.compare(0, kMagic.size(), kMagic) != 0) return std::nullopt;
    const std::size_t header_len = static_cast<unsigned char>(bytes[8]) | (static_cast<std::size_t>(static_cast<unsigned char>(bytes[9])) << 8);
    const std::size_t data_at = kMagic.size() + 2 + header_len;
    if (data_at > bytes.size()) return std::nullopt;
    const std::string dict = bytes.substr(kMagic.size() + 2, header_len);
    const std::string prefix = "{'descr': '<f8', 'fortran_order': False, 'shape': (";
    if (dict.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::size_t pos = prefix.size();
    std::size_t n = 0, digits = 0;
    while (pos < dict.size() && dict[pos] >= '0' && dict[pos] <= '9' && digits < 15) {
        n = n * 10 + static_cast<std::size_t>(dict[pos++] - '0');
        ++digits;
    }
    if (digits == 0 || dict.compare(pos, 3, ",),") != 0) return std::nullopt;
    if ((bytes.size() - data_at) != n * sizeof(double)) return std::nullopt;
    std::vector<double> values(n);
    if (n > 0) std::memcpy(values.data(), bytes.data() + data_at, n * sizeof(double));
    return values;
}

}  // namespace kvr::calibrator
