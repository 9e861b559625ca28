/*
 * Turns a signed update announcement into an UpdateManifest. readSignedManifest parses the
 * envelope, decodes the Base64 signature with decodeBase64 and checks it with OpenSSL's Ed25519
 * over the exact "signed" text; only then does it parse that text and hand it to _validated.
 * _validated applies the value rules (integer ranges, the archive address through
 * isAllowedArchiveUrl, the lower-case SHA-256 hex) and is the only code here that fills an
 * UpdateManifest. UpdateHost::parse gives the host and optional port an address must name, and
 * needFor compares a manifest with the running build. Any failure while reading ends in none.
 */
#include "app/desktop_update/update_manifest.h"

#include <openssl/evp.h>

#include <array>
#include <limits>
#include <memory>

namespace veltrakin::desktop_update {
namespace {

// Only lower-case hex digits count, so a digest written in upper case fails matchesSha256Hex.
bool isLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The characters allowed in the archive name after "/dl/"; a slash is not among them, so the name
// cannot add further path segments.
bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// "^[0-9a-f]{64}$"
bool matchesSha256Hex(const std::string& text) {
    // 64 hex characters are the 32 bytes of a SHA-256 digest.
    if (text.size() != 64) {
        return false;
    }
    for (char c : text) {
        if (!isLowerHex(c)) {
            return false;
        }
    }
    return true;
}

// "^/dl/[A-Za-z0-9._-]+\.zip$"
bool matchesZipPath(const std::string& path) {
    static const std::string prefix = "/dl/";
    static const std::string suffix = ".zip";
    // The shortest accepted path is "/dl/x.zip": the prefix, at least one name character and the
    // suffix, 9 characters in all. compare returns nonzero on a mismatch.
    if (path.size() < prefix.size() + 1 + suffix.size() || path.compare(0, prefix.size(), prefix)) {
        return false;
    }
    // The name keeps its ".zip" suffix; the character loop still passes it, since '.' and letters
    // are name characters.
    const std::string name = path.substr(prefix.size());
    // The length check above leaves at least five characters in the name, so this offset cannot
    // underflow; "/dl/.zip" (8 characters) already failed there.
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix)) {
        return false;
    }
    for (char c : name) {
        if (!isNameChar(c)) {
            return false;
        }
    }
    return true;
}

// An integer lexeme that fits the record; none otherwise (16.0 and 1e3 are
// real numbers to the parser, not integers).
std::optional<std::int64_t> integerMember(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    // nlohmann::json stores a non-negative integer lexeme as unsigned, so a value above the int64
    // maximum (9223372036854775808, say) is refused instead of wrapping to a negative number.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(value);
    }
    return it->get<std::int64_t>();
}

// A missing member and one of another type both give none, so callers treat them alike.
std::optional<std::string> stringMember(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

// Maps the standard Base64 alphabet to 0..63: 'A' gives 0, 'a' gives 26, '0' gives 52. Anything
// else, including '=', white space and the URL-safe '-' and '_', gives -1.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

}  // namespace

// A leading '[' marks an IPv6 literal: the port is what follows "]:" and the brackets are dropped,
// so "[::1]:8443" gives host "::1" and port 8443. Otherwise the last colon splits host and port.
// The host is lower-cased to match QUrl's host in isAllowedArchiveUrl.
UpdateHost UpdateHost::parse(const std::string& hostAndPort) {
    UpdateHost out;
    std::string host = hostAndPort;
    std::string port;
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        // Without a closing bracket the whole text, '[' included, stays the host.
        if (close != std::string::npos) {
            if (close + 1 < host.size() && host[close + 1] == ':') {
                port = host.substr(close + 2);
            }
            host = host.substr(1, close - 1);
        }
    } else if (const auto colon = host.rfind(':'); colon != std::string::npos) {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
    }
    out.host = QString::fromStdString(host).toLower().toStdString();
    if (!port.empty()) {
        bool ok = false;
        const int value = QString::fromStdString(port).toInt(&ok);
        // A port that is not a number or lies outside 1..65535 is dropped, so "h:0" or "h:x" gives
        // a host without a port, which then requires addresses with no port.
        if (ok && value > 0 && value < 65536) {
            out.port = value;
        }
    }
    return out;
}

const char* needName(UpdateNeed need) {
    switch (need) {
        case UpdateNeed::none:
            return "none";
        case UpdateNeed::optional:
            return "optional";
        case UpdateNeed::required:
            return "required";
    }
    // Reached only for a value outside the three enumerators.
    return "none";
}

std::string toString(UpdateNeed need) {
    return std::string("UpdateNeed.") + needName(need);
}

// minBuild is checked first. With currentBuild 10: build 12 and minBuild 11 is required, build 12
// and minBuild 5 is optional, build 10 or lower is none.
UpdateNeed needFor(const UpdateManifest& manifest, std::int64_t currentBuild) {
    if (manifest.minBuild() > currentBuild) {
        return UpdateNeed::required;
    }
    if (manifest.build() > currentBuild) {
        return UpdateNeed::optional;
    }
    return UpdateNeed::none;
}

bool isAllowedArchiveUrl(const std::string& text, const UpdateHost& allowed) {
    // 1. a URI, judged strictly.
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        return false;
    }
    // 2. https.
    if (url.scheme() != QLatin1String("https")) {
        return false;
    }
    // The authority as written: QUrl drops an empty port and keeps no trace
    // of it, so the written text is read for rules 4 and 5.
    const std::string prefix = "https://";
    if (text.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    // The authority runs to the first '/', '?' or '#' after the prefix, or to the end.
    const auto end = text.find_first_of("/?#", prefix.size());
    const std::string authority = text.substr(
        prefix.size(), end == std::string::npos ? std::string::npos : end - prefix.size());
    // 5. no user information.
    if (authority.find('@') != std::string::npos || !url.userInfo().isEmpty()) {
        return false;
    }
    // 4. no port, or exactly the development host's port.
    std::string writtenPort;
    bool portWritten = false;
    const auto close = authority.rfind(']');
    const auto colon = authority.rfind(':');
    // A colon counts as the port separator only after the last ']': in "[::1]:8443" the written
    // port is "8443", while in "[::1]" every colon lies inside the brackets and no port is
    // written.
    if (colon != std::string::npos && (close == std::string::npos || colon > close)) {
        portWritten = true;
        writtenPort = authority.substr(colon + 1);
    }
    if (allowed.port) {
        // Both the written text and QUrl's reading must match, so "08443" fails against 8443
        // although QUrl reads the same number.
        if (!portWritten || writtenPort != std::to_string(*allowed.port) ||
            url.port() != *allowed.port) {
            return false;
        }
    } else if (portWritten || url.port() != -1) {
        return false;
    }
    // 3. the maker's host (QUrl gives it in lower case).
    if (url.host().toLower().toStdString() != allowed.host) {
        return false;
    }
    // 7 as written: QUrl turns an escaped letter back into the letter.
    if (text.find('%') != std::string::npos) {
        return false;
    }
    // 6. no query and no fragment, not even empty ones.
    if (url.hasQuery() || url.hasFragment() || text.find_first_of("?#") != std::string::npos) {
        return false;
    }
    // 7. the path pattern on the encoded path.
    return matchesZipPath(url.path(QUrl::FullyEncoded).toStdString());
}

// Each member must be present with the right JSON type: build at least 1, minBuild from 0 up to
// build, size from 1 to kMaxArchiveSize; 16.0 is refused by integerMember. Other members are
// ignored. The url string is parsed again with the same strict mode it was checked under.
std::optional<UpdateManifest> _validated(const nlohmann::json& value, const UpdateHost& host) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto build = integerMember(value, "build");
    if (!build || *build <= 0) {
        return std::nullopt;
    }
    const auto minBuild = integerMember(value, "minBuild");
    // minBuild may equal build, which makes that build required for every older one.
    if (!minBuild || *minBuild < 0 || *minBuild > *build) {
        return std::nullopt;
    }
    const auto url = stringMember(value, "url");
    if (!url || !isAllowedArchiveUrl(*url, host)) {
        return std::nullopt;
    }
    const auto sha256 = stringMember(value, "sha256");
    if (!sha256 || !matchesSha256Hex(*sha256)) {
        return std::nullopt;
    }
    const auto size = integerMember(value, "size");
    if (!size || *size <= 0 || *size > kMaxArchiveSize) {
        return std::nullopt;
    }
    UpdateManifest manifest;
    manifest.build_ = *build;
    manifest.minBuild_ = *minBuild;
    manifest.url_ = QUrl(QString::fromStdString(*url), QUrl::StrictMode);
    manifest.sha256_ = *sha256;
    manifest.size_ = *size;
    return manifest;
}

// Works in groups of four characters, each giving up to three bytes: "TWFu" gives the 24 bits of
// "Man". '=' is accepted only in the third or fourth place of the last group, and each one drops a
// trailing byte, so "TWE=" gives two bytes and "TQ==" one. An empty text gives an empty string.
std::optional<std::string> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::array<int, 4> v{};
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            if (c == '=' && last && k >= 2) {
                v[static_cast<std::size_t>(k)] = 0;
                ++padding;
                continue;
            }
            if (padding > 0) {
                return std::nullopt;  // a character after padding
            }
            v[static_cast<std::size_t>(k)] = base64Value(c);
            if (v[static_cast<std::size_t>(k)] < 0) {
                return std::nullopt;
            }
        }
        // Four 6-bit values make 24 bits, written out high byte first; padded places hold 0 and
        // their bytes are skipped below.
        const unsigned triple = (static_cast<unsigned>(v[0]) << 18) |
                                (static_cast<unsigned>(v[1]) << 12) |
                                (static_cast<unsigned>(v[2]) << 6) | static_cast<unsigned>(v[3]);
        out.push_back(static_cast<char>((triple >> 16) & 0xFF));
        if (padding < 2) {
            out.push_back(static_cast<char>((triple >> 8) & 0xFF));
        }
        if (padding < 1) {
            out.push_back(static_cast<char>(triple & 0xFF));
        }
    }
    return out;
}

// Builds a raw Ed25519 key from the 32 bytes and uses the one-shot EVP_DigestVerify, as Ed25519
// needs; the digest argument of the init is null because Ed25519 hashes internally. The deleters
// free key and context on every return.
bool verifyEd25519(std::string_view message, std::string_view signature,
                   std::string_view publicKey) {
    if (publicKey.size() != 32 || signature.size() != 64) {
        return false;
    }
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(publicKey.data()),
                                    publicKey.size()),
        &EVP_PKEY_free);
    if (!key) {
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    // Only exactly 1 is a valid signature; 0 and negative error codes both give false.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

// The signature covers the "signed" string byte for byte, so it is checked before that string is
// parsed; other envelope members are ignored.
std::optional<UpdateManifest> readSignedManifest(std::string_view text,
                                                 const std::string& publicKey,
                                                 const UpdateHost& host) {
    try {
        // Parsing without exceptions gives a discarded value on bad JSON, which is_object rejects.
        const auto envelope = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (!envelope.is_object()) {
            return std::nullopt;
        }
        const auto signedText = stringMember(envelope, "signed");
        const auto sig = stringMember(envelope, "sig");
        if (!signedText || !sig) {
            return std::nullopt;
        }
        const auto signature = decodeBase64(*sig);
        if (!signature || !verifyEd25519(*signedText, *signature, publicKey)) {
            return std::nullopt;
        }
        // A document that parses but is not an object is rejected by _validated.
        const auto document = nlohmann::json::parse(*signedText, nullptr, false);
        if (document.is_discarded()) {
            return std::nullopt;
        }
        return _validated(document, host);
    } catch (...) {
        return std::nullopt;
    }
}

// The work runs at once; the returned future is already complete.
engine::Future<std::optional<UpdateManifest>> parseSignedManifest(std::string text,
                                                                  std::string publicKey,
                                                                  UpdateHost host) {
    return engine::makeReadyFuture(readSignedManifest(text, publicKey, host));
}

}  // namespace veltrakin::desktop_update
