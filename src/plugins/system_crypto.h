#pragma once
// SHA-256 from the system's libcrypto, which is opened on first use (see system_library.h): a program that
// hashes nothing never loads it. Thread rules: any thread, no shared state beside the library handle.
#include <cstdint>
#include <span>
#include <string>

namespace kvr::system_crypto {

// Opens libcrypto now if it is not open yet; throws system_library::SystemLibraryError when it cannot be
// opened or lacks a function used here. Lets a caller turn that failure into its own error before starting.
void require();

// Lower-case hexadecimal SHA-256 of the bytes of `a` followed by those of `b`. Throws SystemLibraryError as
// require() does, or std::runtime_error "SHA-256 failed" when libcrypto reports a failure.
std::string sha256_hex(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b = {});

}  // namespace kvr::system_crypto
