// SHA-256 through libcrypto's digest interface, its functions looked up once in the library opened on first use.
#include "plugins/system_crypto.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include "common/system_library.h"

namespace kvr::system_crypto {

namespace {

// The functions used here, with the types the OpenSSL headers give them.
struct Functions {
    decltype(&::EVP_sha256) sha256;
    decltype(&::EVP_MD_CTX_new) ctx_new;
    decltype(&::EVP_MD_CTX_free) ctx_free;
    decltype(&::EVP_DigestInit_ex) init;
    decltype(&::EVP_DigestUpdate) update;
    decltype(&::EVP_DigestFinal_ex) finish;
};

Functions look_up() {
    KVR_OPENED_ON_FIRST_USE(soname, KVR_LIBCRYPTO_SONAME);
    static system_library::SystemLibrary library(soname);
    Functions f{};
    library.bind(f.sha256, "EVP_sha256");
    library.bind(f.ctx_new, "EVP_MD_CTX_new");
    library.bind(f.ctx_free, "EVP_MD_CTX_free");
    library.bind(f.init, "EVP_DigestInit_ex");
    library.bind(f.update, "EVP_DigestUpdate");
    library.bind(f.finish, "EVP_DigestFinal_ex");
    return f;
}

// Looked up on the first call; a failed look-up throws and is tried again by the next call (static
// initialisation that throws is not complete).
const Functions& functions() {
    static const Functions f = look_up();
    return f;
}

}  // namespace

void require() { functions(); }

std::string sha256_hex(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    const Functions& f = functions();
    std::unique_ptr<EVP_MD_CTX, decltype(f.ctx_free)> ctx(f.ctx_new(), f.ctx_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!ctx || f.init(ctx.get(), f.sha256(), nullptr) != 1 || f.update(ctx.get(), a.data(), a.size()) != 1 ||
        (!b.empty() && f.update(ctx.get(), b.data(), b.size()) != 1) || f.finish(ctx.get(), digest, &len) != 1)
        throw std::runtime_error("SHA-256 failed");
    static constexpr char HEX[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * len);
    for (unsigned int i = 0; i < len; ++i) {
        hex.push_back(HEX[digest[i] >> 4]);
        hex.push_back(HEX[digest[i] & 0xF]);
    }
    return hex;
}

}  // namespace kvr::system_crypto
