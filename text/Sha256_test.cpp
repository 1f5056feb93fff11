/*
 * Compares digests with known values, in hexadecimal through a local helper and in base64
 * directly. The texts "" and "abc" occur in both tests, so there the two forms describe the same
 * digests.
 */
#include "text/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Hex(std::string_view s)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string sHex;
    // The high four bits come first, so the byte 0xe3 gives "e3".
    for (const uint8_t b : text::Sha256(s)) {
        sHex += kDigits[b >> 4];
        sHex += kDigits[b & 15];
    }
    return sHex;
}

// The digests of FIPS 180-4's examples, and of texts whose padding takes one block, just not,
// or two.
TEST(Sha256, KnownDigests)
{
    // Padding adds at least nine bytes, 0x80 and an eight-byte length: 55 + 9 fills one 64-byte
    // block exactly, 56 + 9 needs a second.
    const struct
    {
        std::string sText;
        const char* sHex;
    } cases[] = {
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
          "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
        { std::string(55, 'a'),
          "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318" },
        { std::string(56, 'a'),
          "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a" },
        { std::string(64, 'a'),
          "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb" },
        { std::string(1000000, 'a'),
          "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0" },
    };
    // A failure names the size, since the longest text has a million bytes.
    for (const auto& c : cases)
        EXPECT_EQ(Hex(c.sText), c.sHex) << c.sText.size() << " bytes";
}

TEST(Sha256, Base64AsContentSecurityPolicyNamesIt)
{
    // 32 bytes leave two over after ten groups of three, hence 44 characters ending in one "=".
    EXPECT_EQ(text::Sha256Base64(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
    EXPECT_EQ(text::Sha256Base64("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
}

} // namespace
