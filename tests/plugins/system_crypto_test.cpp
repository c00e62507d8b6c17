// SHA-256 through libcrypto opened on first use: the standard test vectors, and a digest of two parts equal to
// the digest of the parts joined, as the compiled tier's cache keys rely on.
#include "plugins/system_crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kvr::system_crypto {
namespace {

std::span<const std::uint8_t> bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(SystemCrypto, Sha256OfKnownTextsWholeOrInTwoParts) {
    struct Case {
        std::string text, hex;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sha256_hex(bytes(c.text)), c.hex) << c.text.size();
        for (std::size_t cut : {std::size_t{0}, c.text.size() / 3, c.text.size()}) {
            const std::string_view t = c.text;
            EXPECT_EQ(sha256_hex(bytes(t.substr(0, cut)), bytes(t.substr(cut))), c.hex)
                << c.text.size() << " bytes cut at " << cut;
        }
    }
    EXPECT_NO_THROW(require());
}

}  // namespace
}  // namespace kvr::system_crypto
