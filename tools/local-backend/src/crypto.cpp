/*
 * Random ids and digits, URL-safe base64, SHA-256, hex, PBKDF2 password hashes and a constant-time
 * compare are built over OpenSSL here, and SigningKey uses them to sign and verify RS256 tokens.
 * randomId and randomDigits draw from randomBytes through rejection sampling. signJwt and
 * verifyJwt build on base64UrlEncode and base64UrlDecode in the compact header.payload.signature
 * form. SigningKey copies share one Key through a shared_ptr. That Key holds a shared_future, so a
 * generated key can be made on another thread, and each use waits for it through Key::get.
 */
#include "crypto.h"

#include <cctype>
#include <climits>
#include <future>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include "json_text.h"

namespace veltrakin::backend {

// Throws rather than returning unfilled bytes when OpenSSL's generator fails; count is passed to
// OpenSSL as an int.
std::string randomBytes(std::size_t count) {
    std::string out(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("no random bytes");
    }
    return out;
}

namespace {
// Draws a fresh block of `length` random bytes on each pass and keeps only bytes below the largest
// multiple of the alphabet size, repeating passes until enough are kept. Example: a 62-character
// alphabet keeps bytes 0–247 (256 − 256 % 62 = 248), so each character comes from exactly four
// byte values.
std::string randomFrom(std::string_view alphabet, std::size_t length) {
    std::string out;
    out.reserve(length);
    while (out.size() < length) {
        for (unsigned char b : randomBytes(length)) {
            // Rejection sampling keeps the draw uniform.
            if (b >= 256 - (256 % alphabet.size())) {
                continue;
            }
            out.push_back(alphabet[b % alphabet.size()]);
            // Stops in the middle of a block once the string is full; the block's remaining bytes
            // are discarded.
            if (out.size() == length) {
                break;
            }
        }
    }
    return out;
}
}  // namespace

std::string randomId(std::size_t length) {
    return randomFrom("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", length);
}

// The first digit is drawn from 1–9, so the number never starts with zero and keeps exactly
// `length` digits; the rest may be any digit.
std::string randomDigits(std::size_t length) {
    std::string out = randomFrom("123456789", 1);
    return out + randomFrom("0123456789", length - 1);
}

// The buffer fits standard base64 (four characters per three bytes, rounded up) plus the NUL that
// EVP_EncodeBlock writes, and is trimmed to the returned length. Example: 5 bytes get 9 characters
// of room and 8 are written; the one '=' is dropped, leaving 7, with '+' and '/' mapped to '-' and
// '_'.
std::string base64UrlEncode(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                 reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(length));
    while (!out.empty() && out.back() == '=') {
        out.pop_back();
    }
    for (char& c : out) {
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    }
    return out;
}

// Strips '=', maps both alphabets to the standard one and pads back to a multiple of four, because
// EVP_DecodeBlock only takes whole groups of four characters.
std::optional<std::string> base64UrlDecode(std::string_view text) {
    while (!text.empty() && text.back() == '=') {
        text.remove_suffix(1);
    }
    // Either alphabet is taken; anything else (white space included, which the
    // decoder below would skip) is refused.
    std::string standard(text);
    for (char& c : standard) {
        if (c == '-') {
            c = '+';
        } else if (c == '_') {
            c = '/';
        } else if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/') {
            return std::nullopt;
        }
    }
    // A length of 1 mod 4 cannot come from any byte string; the INT_MAX bound keeps the padded
    // length within the int the decoder takes.
    if (standard.size() % 4 == 1 || standard.size() > static_cast<std::size_t>(INT_MAX) - 3) {
        return std::nullopt;
    }
    // Example: 6 characters get padding (4 − 2) % 4 = 2, making 8 characters and a 6-byte result,
    // of which 4 bytes are real after the trim below.
    std::size_t padding = (4 - standard.size() % 4) % 4;
    standard.append(padding, '=');
    std::string out(standard.size() / 4 * 3, '\0');
    int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                 reinterpret_cast<const unsigned char*>(standard.data()),
                                 static_cast<int>(standard.size()));
    if (length < 0) {
        return std::nullopt;
    }
    // The decoder counts the padding as zero bytes.
    out.resize(static_cast<std::size_t>(length) - padding);
    return out;
}

// Returns the 32 raw digest bytes, not text; hexEncode turns them into text.
std::string sha256(std::string_view bytes) {
    unsigned char digest[32];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<char*>(digest), length);
}

// Lowercase, two characters per byte, high nibble first.
std::string hexEncode(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

// PBKDF2-HMAC-SHA256 with 10000 iterations gives 32 raw bytes. The same password and salt always
// give the same bytes, so a check hashes again and compares with constantTimeEquals.
std::string hashPassword(std::string_view password, std::string_view salt) {
    unsigned char out[32];
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt.data()),
                      static_cast<int>(salt.size()), 10000, EVP_sha256(), sizeof out, out);
    return std::string(reinterpret_cast<char*>(out), sizeof out);
}

// Lengths are compared in plain time; only the bytes are compared in constant time.
bool constantTimeEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The key sits behind a shared_future, so generate() can return at once while RSA generation runs.
// get() blocks until the key exists and throws when generation produced null.
struct SigningKey::Key {
    std::shared_future<EVP_PKEY*> pending;
    EVP_PKEY* get() const {
        EVP_PKEY* k = pending.get();
        if (!k) {
            throw std::runtime_error("RSA key generation failed");
        }
        return k;
    }
    // Runs once, when the last SigningKey copy releases the Key; for a generated key this first
    // waits for generation to finish.
    ~Key() {
        if (pending.valid()) {
            EVP_PKEY_free(pending.get());
        }
    }
};

// The key id is 20 random bytes in hex (40 characters), so each generated key gets a new id.
SigningKey SigningKey::generate() {
    SigningKey key;
    key.key_ = std::make_shared<Key>();
    key.key_->pending = std::async(std::launch::async, [] { return EVP_RSA_gen(2048); }).share();
    key.keyId_ = hexEncode(randomBytes(20));
    return key;
}

// A key read from PEM is placed in an already-fulfilled promise, so both constructors give Key the
// same shape. The id is the first 40 hex characters of the PEM's SHA-256, so the same PEM always
// gets the same id.
std::optional<SigningKey> SigningKey::fromPem(const std::string& pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* pkey = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!pkey) {
        return std::nullopt;
    }
    SigningKey key;
    key.key_ = std::make_shared<Key>();
    std::promise<EVP_PKEY*> ready;
    ready.set_value(pkey);
    key.key_->pending = ready.get_future().share();
    key.keyId_ = hexEncode(sha256(pem)).substr(0, 40);
    return key;
}

// Writes the private key in unencrypted PEM form; for a generated key this waits for generation
// first.
std::string SigningKey::privatePem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key_->get(), nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    return pem;
}

// The first EVP_DigestSign call with a null buffer only asks for the signature size; the second
// writes the signature. Any failure leaves the signature empty, which leads to the throw below.
std::string SigningKey::signJwt(const nlohmann::json& payload) const {
    nlohmann::json header = {{"alg", "RS256"}, {"kid", keyId_}, {"typ", "JWT"}};
    std::string input =
        base64UrlEncode(jsonText(header)) + "." + base64UrlEncode(jsonText(payload));
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::size_t length = 0;
    std::string signature;
    if (EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key_->get()) == 1 &&
        EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(input.data()),
                       input.size()) == 1) {
        signature.resize(length);
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(input.data()), input.size());
        signature.resize(length);
    }
    EVP_MD_CTX_free(ctx);
    if (signature.empty()) {
        throw std::runtime_error("token signing failed");
    }
    return input + "." + base64UrlEncode(signature);
}

// Needs exactly two dots, three parts that decode as base64url, a JSON header whose alg is RS256,
// a valid signature and an object payload. Any failure returns nothing rather than throwing.
std::optional<nlohmann::json> SigningKey::verifyJwt(std::string_view token) const {
    auto first = token.find('.');
    auto second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    auto header = base64UrlDecode(token.substr(0, first));
    auto payload = base64UrlDecode(token.substr(first + 1, second - first - 1));
    auto signature = base64UrlDecode(token.substr(second + 1));
    if (!header || !payload || !signature) {
        return std::nullopt;
    }
    // Parsing with exceptions off yields a discarded value on bad JSON, which then fails the
    // is_object check.
    auto headerJson = nlohmann::json::parse(*header, nullptr, false);
    auto alg = headerJson.is_object() ? headerJson.find("alg") : headerJson.end();
    if (alg == headerJson.end() || !alg->is_string() || *alg != "RS256") {
        return std::nullopt;
    }
    // The signature is checked over the encoded text exactly as received, not over a re-encoding.
    std::string_view input = token.substr(0, second);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key_->get()) == 1 &&
              EVP_DigestVerify(
                  ctx, reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                  reinterpret_cast<const unsigned char*>(input.data()), input.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) {
        return std::nullopt;
    }
    auto json = nlohmann::json::parse(*payload, nullptr, false);
    if (!json.is_object()) {
        return std::nullopt;
    }
    return json;
}

}  // namespace veltrakin::backend
