// The secrets of an OAuth flow: random texts from the secure random source,
// the PKCE verifier and its S256 challenge, and their comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace veltrakin::matchmaking {

// Fills the buffer with secure random bytes; throws when the source fails.
using RandomBytes = std::function<void(std::uint8_t* out, std::size_t count)>;
void secureRandomBytes(std::uint8_t* out, std::size_t count);

// Base64url of the bytes, without the trailing "=".
std::string base64UrlNoPadding(std::string_view bytes);

// byteCount random bytes as Base64url without "=" (32 bytes: 43 characters).
std::string randomUrlSafeText(std::size_t byteCount = 32,
                              const RandomBytes& random = secureRandomBytes);

// The 66 characters a code verifier is drawn from.
inline constexpr std::string_view kVerifierAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

// 64 characters, each uniform over kVerifierAlphabet: random bytes of 198 or
// more are dropped, so every character has the same 3 bytes behind it.
std::string generateCodeVerifier(const RandomBytes& random = secureRandomBytes);

// SHA-256 of the verifier, as Base64url without "=" (43 characters).
std::string codeChallengeFor(std::string_view verifier);

// Equal lengths, then the bytes compared in constant time.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace veltrakin::matchmaking
