/*
 * Produces the random material and PKCE values of the OAuth flow with OpenSSL, using Qt only for
 * Base64url. Random bytes come through a RandomBytes function, secureRandomBytes by default, so a
 * caller can pass its own source. Buffers that held random bytes are wiped with OPENSSL_cleanse
 * before returning.
 */
#include "app/matchmaking/auth/oauth_random.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <QByteArray>

#include <climits>
#include <stdexcept>
#include <vector>

namespace veltrakin::matchmaking {

void secureRandomBytes(std::uint8_t* out, std::size_t count) {
    while (count > 0) {
        // RAND_bytes takes an int count, so larger requests are filled in pieces of at most
        // INT_MAX bytes.
        int chunk = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
        if (RAND_bytes(out, chunk) != 1) {
            throw std::runtime_error("secure random source failed");
        }
        out += chunk;
        count -= static_cast<std::size_t>(chunk);
    }
}

std::string base64UrlNoPadding(std::string_view bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

std::string randomUrlSafeText(std::size_t byteCount, const RandomBytes& random) {
    std::vector<std::uint8_t> bytes(byteCount);
    random(bytes.data(), bytes.size());
    std::string text = base64UrlNoPadding(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The raw bytes are wiped; only the encoded text leaves.
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return text;
}

std::string generateCodeVerifier(const RandomBytes& random) {
    constexpr std::size_t kLength = 64;
    constexpr unsigned kLimit = 198;  // 3 * 66: the largest multiple below 256
    std::string verifier;
    verifier.reserve(kLength);
    std::uint8_t batch[96];
    while (verifier.size() < kLength) {
        // About 198 of every 256 bytes are kept, so a 96-byte batch yields around 74 characters
        // and one batch usually suffices; a short batch just draws another.
        random(batch, sizeof batch);
        for (std::uint8_t b : batch) {
            // Below 198, b % 66 hits each index exactly three times: 4, 70 and 136 all give index
            // 4, "E".
            if (b >= kLimit) {
                continue;
            }
            verifier += kVerifierAlphabet[b % kVerifierAlphabet.size()];
            if (verifier.size() == kLength) {
                break;
            }
        }
    }
    OPENSSL_cleanse(batch, sizeof batch);
    return verifier;
}

std::string codeChallengeFor(std::string_view verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return base64UrlNoPadding(
        std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
    // Only the length decides this early return; the contents of equal-length texts always go
    // through CRYPTO_memcmp.
    if (a.size() != b.size()) {
        return false;
    }
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace veltrakin::matchmaking
