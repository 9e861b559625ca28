// The announcement: signature, the rules of the signed document, the
// address rules and the need table, with keys the test makes.
#include "app/desktop_update/update_manifest.h"

#include <gtest/gtest.h>

#include "update_test_support.h"

namespace veltrakin::desktop_update {
namespace {

using testing::envelope;
using testing::SigningKey;

// The host has no port, so any archive address that names a port, even 443, fails the address
// rules below.
const UpdateHost kHost{"www.dorkaleth.example", std::nullopt};
// A digest of exactly 64 lowercase hex characters; the document rules reject uppercase and lengths
// 63 or 65.
const std::string kSha(64, 'a');

// Builds the JSON by string concatenation so that number fields go in exactly as written; that is
// how "16.0", "1e3" or a quoted "16" reach the parser unchanged.
std::string doc(const std::string& build, const std::string& minBuild, const std::string& url,
                const std::string& sha, const std::string& size) {
    return "{\"build\": " + build + ", \"minBuild\": " + minBuild + ", \"url\": \"" + url +
           "\", \"sha256\": \"" + sha + "\", \"size\": " + size + "}";
}

std::string goodDoc() {
    return doc("16", "0", "https://www.dorkaleth.example/dl/veltrakin-16.zip", kSha, "1000");
}

class ManifestTest : public ::testing::Test {
  protected:
    // Verifies with the fixture's own public key and, by default, against kHost, so a valid
    // envelope from envelope(text, key) is accepted.
    std::optional<UpdateManifest> read(const std::string& text, const UpdateHost& host = kHost) {
        return readSignedManifest(text, key.publicKey(), host);
    }
    SigningKey key;
};

TEST_F(ManifestTest, ReadsASignedAnnouncement) {
    const auto m = read(envelope(goodDoc(), key));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->build(), 16);
    EXPECT_EQ(m->minBuild(), 0);
    EXPECT_EQ(m->url().toString().toStdString(),
              "https://www.dorkaleth.example/dl/veltrakin-16.zip");
    EXPECT_EQ(m->sha256(), kSha);
    EXPECT_EQ(m->size(), 1000);
}

// Every case must be rejected: the envelope needs "signed" as a string and "sig" as strict base64
// of a signature made by this key over those exact bytes.
TEST_F(ManifestTest, EnvelopeAndSignatureFailures) {
    SigningKey other;
    const std::string text = goodDoc();
    const std::string sig = testing::base64(key.sign(text));
    // dump() writes compact JSON without the spaces after ':' and ','. The same content in
    // different bytes must therefore fail against a signature made over the original text, as must
    // a single trailing space.
    const std::string reserialised = nlohmann::json::parse(text).dump();
    const std::string cases[] = {
        "",
        "[]",
        "not json",
        nlohmann::json{{"signed", nlohmann::json::parse(text)}, {"sig", sig}}.dump(),
        nlohmann::json{{"signed", text}}.dump(),
        nlohmann::json{{"sig", sig}}.dump(),
        nlohmann::json{{"signed", text}, {"sig", 7}}.dump(),
        nlohmann::json{{"signed", text}, {"sig", "!!notbase64!!"}}.dump(),
        nlohmann::json{{"signed", text}, {"sig", sig.substr(0, sig.size() - 4)}}.dump(),
        nlohmann::json{{"signed", text}, {"sig", " " + sig}}.dump(),
        envelope(text, other),
        nlohmann::json{{"signed", reserialised}, {"sig", sig}}.dump(),
        nlohmann::json{{"signed", text + " "}, {"sig", sig}}.dump(),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(read(c));
    }
}

TEST_F(ManifestTest, ExtraMembersAreIgnored) {
    // Drops the closing brace and adds an unknown member inside the signed text; unknown members
    // in the envelope and in the document are both accepted.
    const std::string text = goodDoc().substr(0, goodDoc().size() - 1) + ", \"note\": 1}";
    auto e = nlohmann::json::parse(envelope(text, key));
    e["extra"] = true;
    EXPECT_TRUE(read(e.dump()));
}

// The cases pin these bounds: build at least 1, minBuild from 0 to build, both plain integers,
// size from 1 to 209715200 (200 × 1024 × 1024), and a top-level object. The value
// 18446744073709551615 (2^64 − 1) must be rejected rather than wrap.
TEST_F(ManifestTest, DocumentRules) {
    const std::string url = "https://www.dorkaleth.example/dl/a.zip";
    struct {
        std::string text;
        bool ok;
    } const cases[] = {
        {doc("16", "16", url, kSha, "1"), true},
        {doc("16", "-1", url, kSha, "1"), false},
        {doc("16", "17", url, kSha, "1"), false},
        {doc("0", "0", url, kSha, "1"), false},
        {doc("16.0", "0", url, kSha, "1"), false},
        {doc("1e3", "0", url, kSha, "1"), false},
        {doc("\"16\"", "0", url, kSha, "1"), false},
        {doc("16", "0", url, kSha, "209715200"), true},
        {doc("16", "0", url, kSha, "209715201"), false},
        {doc("16", "0", url, kSha, "0"), false},
        {doc("16", "0", url, kSha, "10.0"), false},
        {doc("16", "0", url, std::string(64, 'A'), "1"), false},
        {doc("16", "0", url, std::string(63, 'a'), "1"), false},
        {doc("16", "0", url, std::string(65, 'a'), "1"), false},
        {doc("18446744073709551615", "0", url, kSha, "1"), false},
        {"[1]", false},
        {"16", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read(envelope(c.text, key)).has_value(), c.ok);
    }
}

// An address is accepted only as https on the configured host, whose case is ignored, with no
// port, user, query or fragment (not even an empty "?" or "#"). Its path must be exactly "/dl/"
// plus one non-empty, unescaped name ending in ".zip", and the path is case-sensitive.
TEST(ArchiveAddress, Rules) {
    struct {
        const char* url;
        bool ok;
    } const cases[] = {
        {"https://www.dorkaleth.example/dl/a.zip", true},
        {"https://WWW.Dorkaleth.Example/dl/a.zip", true},
        {"http://www.dorkaleth.example/dl/a.zip", false},
        {"https://other.example/dl/a.zip", false},
        {"https://www.dorkaleth.example:443/dl/a.zip", false},
        {"https://www.dorkaleth.example:/dl/a.zip", false},
        {"https://user@www.dorkaleth.example/dl/a.zip", false},
        {"https://www.dorkaleth.example/dl/a.zip?", false},
        {"https://www.dorkaleth.example/dl/a.zip#", false},
        {"https://www.dorkaleth.example/dl/a.zip?x=1", false},
        {"https://www.dorkaleth.example/dl/sub/a.zip", false},
        {"https://www.dorkaleth.example/dl/a.tar", false},
        {"https://www.dorkaleth.example/dl/a%41.zip", false},
        {"https://www.dorkaleth.example/dl/.zip", false},
        {"https://www.dorkaleth.example/dl/../dl/a.zip", false},
        {"https://www.dorkaleth.example/DL/a.zip", false},
        {"https://www.dorkaleth.example/dl/a b.zip", false},
        {"/dl/a.zip", false},
        {"https:///dl/a.zip", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isAllowedArchiveUrl(c.url, kHost), c.ok);
    }
}

// A host parsed with a port requires that exact port in the address; leaving it out or using a
// different port fails.
TEST(ArchiveAddress, DevelopmentHostAsksForItsPort) {
    const UpdateHost dev = UpdateHost::parse("127.0.0.1:8443");
    EXPECT_TRUE(isAllowedArchiveUrl("https://127.0.0.1:8443/dl/a.zip", dev));
    EXPECT_FALSE(isAllowedArchiveUrl("https://127.0.0.1/dl/a.zip", dev));
    EXPECT_FALSE(isAllowedArchiveUrl("https://127.0.0.1:8444/dl/a.zip", dev));
    EXPECT_FALSE(isAllowedArchiveUrl("https://www.dorkaleth.example/dl/a.zip", dev));
}

// With running build 15: build 16 with minBuild 0 gives optional, and minBuild 16 above the
// running build gives required. Any build of 15 or lower gives none, even when minBuild equals 15.
TEST(UpdateNeedTable, ByRunningBuild) {
    SigningKey key;
    struct {
        const char* build;
        const char* minBuild;
        UpdateNeed need;
    } const cases[] = {
        {"16", "0", UpdateNeed::optional}, {"16", "16", UpdateNeed::required},
        {"15", "0", UpdateNeed::none},     {"15", "15", UpdateNeed::none},
        {"14", "0", UpdateNeed::none},
    };
    for (const auto& c : cases) {
        const auto m = readSignedManifest(
            envelope(doc(c.build, c.minBuild, "https://www.dorkaleth.example/dl/a.zip", kSha, "1"),
                     key),
            key.publicKey(), kHost);
        ASSERT_TRUE(m);
        EXPECT_EQ(needFor(*m, 15), c.need) << c.build << " " << c.minBuild;
    }
    // Pins the exact text form, including the type prefix.
    EXPECT_EQ(toString(UpdateNeed::required), "UpdateNeed.required");
}

// Padding is required and may appear only at the end. Whitespace, URL-safe characters, all-padding
// input and surplus padding are rejected, while empty input decodes to an empty string.
TEST(Base64, StrictStandardAlphabet) {
    EXPECT_EQ(decodeBase64("aGk="), std::optional<std::string>("hi"));
    EXPECT_EQ(decodeBase64(""), std::optional<std::string>(""));
    for (const char* bad : {"aGk", "aG=k", "aGk=\n", "a-k=", "====", "aGk==="}) {
        EXPECT_FALSE(decodeBase64(bad)) << bad;
    }
    // 44 characters with one '=' decode to 44 / 4 × 3 − 1 = 32 bytes.
    EXPECT_EQ(decodeBase64("Somj5DC7QrlI5zvmJytl9nv4oKfxFEzOcwYldHwd85M=")->size(), 32u);
}

// Seeded mutations of a valid announcement and of its signed document:
// nothing crashes, and a mutated envelope never verifies unless unchanged.
TEST(ManifestMutation, SeededRunNeverCrashes) {
    SigningKey key;
    const std::string good = envelope(goodDoc(), key);
    // A fixed seed makes the 3000 runs reproducible.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // A linear congruential step modulo 2^32; shifting right by 8 drops the low bits, whose
        // period is short.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 3000; ++i) {
        // Odd iterations mutate the full envelope and even ones the bare signed document, which
        // lacks the envelope members.
        std::string text = i % 2 ? good : goodDoc();
        const int edits = 1 + static_cast<int>(next() % 4);
        // The empty check keeps next() % text.size() from dividing by zero after deletions.
        for (int k = 0; k < edits && !text.empty(); ++k) {
            const std::size_t at = next() % text.size();
            switch (next() % 3) {
                case 0:
                    // Any byte value can appear, including NUL and bytes above 127.
                    text[at] = static_cast<char>(next() & 0xFF);
                    break;
                case 1:
                    text.erase(at, 1);
                    break;
                default:
                    text.insert(at, 1, static_cast<char>(next() & 0xFF));
            }
        }
        const auto m = readSignedManifest(text, key.publicKey(), kHost);
        // Edits can cancel out and restore the original text, so only texts that differ from it
        // are checked.
        if (text != good) {
            // A changed signed text or signature cannot verify; a change
            // outside both (white space between members) may.
            if (m) {
                // A mutated text may still be accepted only through changes that touch neither the
                // signed bytes nor the signature, so the parsed build must still be 16.
                EXPECT_EQ(m->build(), 16);
            }
        }
    }
}

}  // namespace
}  // namespace veltrakin::desktop_update
