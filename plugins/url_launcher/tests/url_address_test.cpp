/*
 * Checks addressScheme against a table of addresses. Each accepted address yields its lower-case
 * scheme, as "HTTPS" gives "https". Each of the rest yields none: no scheme, a bad first scheme
 * character, nothing after the colon, a space, quote or newline, a bad or cut-short percent
 * escape, or a non-ASCII byte.
 */
#include "url_address.h"

#include <gtest/gtest.h>

namespace veltrakin::plugins {
namespace {

TEST(UrlAddress, OnlyAddressesOfAddressCharactersGoToTheSystem) {
    struct Case {
        const char* address;
        std::optional<std::string> scheme;
    };
    const Case cases[] = {
        {"discord://-/channels/777/55", "discord"},
        {"https://discord.com/channels/777/55", "https"},
        {"HTTPS://example.com/a?b=c&d=%2F#top", "https"},
        {"mailto:crew@example.com", "mailto"},
        {"x-scheme+1.a:thing", "x-scheme+1.a"},
        {"", std::nullopt},
        {"no scheme here", std::nullopt},
        {":missing", std::nullopt},
        {"1http://example.com", std::nullopt},
        {"-x://example.com", std::nullopt},
        {"https:", std::nullopt},
        {"https://example.com/a b", std::nullopt},
        {"https://example.com/\"quoted\"", std::nullopt},
        {"https://example.com/\n", std::nullopt},
        {"https://example.com/%zz", std::nullopt},
        {"https://example.com/%4", std::nullopt},
        {"https://example.com/\xc3\xa9", std::nullopt},
    };
    for (const auto& c : cases) {
        // Each failure is labelled with its address.
        EXPECT_EQ(addressScheme(c.address), c.scheme) << c.address;
    }
}

}  // namespace
}  // namespace veltrakin::plugins
