#include "app/matchmaking/auth/oauth_random.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <climits>
#include <stdexcept>
#include <vector>

namespace veltrakin::matchmaking {

void secureRandomBytes(std::uint8_t* out, std::size_t count) {
    while (count > 0) {
        int chunk = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
        if (RAND_bytes(out, chunk) != 1) {
            throw std::runtime_error("secure random source failed");
        }
        out += chunk;
        count -= static_cast<std::size_t>(chunk);
    }
}

std::string base64UrlNoPadding(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto at = [&](std::size_t k) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t n = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    if (bytes.size() - i == 1) {
        std::uint32_t n = at(i) << 16;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
    } else if (bytes.size() - i == 2) {
        std::uint32_t n = at(i) << 16 | at(i + 1) << 8;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
    }
    return out;
}

std::string randomUrlSafeText(std::size_t byteCount, const RandomBytes& random) {
    std::vector<std::uint8_t> bytes(byteCount);
    random(bytes.data(), bytes.size());
    std::string text = base64UrlNoPadding(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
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
        random(batch, sizeof batch);
        for (std::uint8_t b : batch) {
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
    if (a.size() != b.size()) {
        return false;
    }
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace veltrakin::matchmaking
