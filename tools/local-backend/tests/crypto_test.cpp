/*
 * Checks the back end's base64url codec and its constant-time comparison. Encoded text never holds
 * '+', '/' or '=' and decodes back to the same bytes. Decoding takes both alphabets and optional
 * padding, and yields nullopt for malformed text. Comparison takes length and embedded NULs into
 * account.
 */
#include <gtest/gtest.h>

#include "crypto.h"

using namespace veltrakin::backend;

namespace {

// Each byte is appended only after the checks, so the empty string is tested first and lengths 0
// through 6 cover every remainder modulo 3 at least twice.
TEST(Crypto, Base64UrlRoundTripsEveryTailLength) {
    std::string bytes;
    for (int i = 0; i < 7; ++i) {
        auto text = base64UrlEncode(bytes);
        EXPECT_EQ(text.find_first_of("+/="), std::string::npos) << text;
        EXPECT_EQ(base64UrlDecode(text), bytes) << text;
        bytes.push_back(static_cast<char>(0xFB + i));  // bytes that map to "-" and "_"
    }
}

TEST(Crypto, Base64UrlDecodeTakesBothAlphabetsAndPaddingOnly) {
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    } cases[] = {
        {"", std::string()},
        {"-_-_", std::string("\xfb\xff\xbf", 3)},
        {"+/+/", std::string("\xfb\xff\xbf", 3)},
        {"QQ", std::string("A")},
        {"QQ==", std::string("A")},
        {"QUI", std::string("AB")},
        {"Q", std::nullopt},
        {"QQ=Q", std::nullopt},
        {"QQ Q", std::nullopt},
        {"QQ\nQ", std::nullopt},
        {"QQ.Q", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64UrlDecode(c.text), c.bytes) << c.text;
    }
}

TEST(Crypto, ConstantTimeEqualsComparesWholeTexts) {
    EXPECT_TRUE(constantTimeEquals("secret", "secret"));
    EXPECT_TRUE(constantTimeEquals("", ""));
    EXPECT_FALSE(constantTimeEquals("secret", "secreT"));
    EXPECT_FALSE(constantTimeEquals("secret", "secret-longer"));
    // A string_view with an explicit length of 3 keeps the NUL, so the differing last byte is
    // still compared.
    EXPECT_FALSE(constantTimeEquals(std::string_view("a\0b", 3), std::string_view("a\0c", 3)));
}

}  // namespace
