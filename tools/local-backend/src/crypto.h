#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace veltrakin::backend {

std::string randomBytes(std::size_t count);
// Letters and digits only, as Firestore's automatic document ids.
std::string randomId(std::size_t length);
std::string randomDigits(std::size_t length);
std::string base64UrlEncode(std::string_view bytes);
std::optional<std::string> base64UrlDecode(std::string_view text);
std::string sha256(std::string_view bytes);
std::string hexEncode(std::string_view bytes);
// Salted, slow password hash; compared in constant time.
std::string hashPassword(std::string_view password, std::string_view salt);
bool constantTimeEquals(std::string_view a, std::string_view b);

// The RSA key the back end signs its tokens with (RS256).
class SigningKey {
  public:
    // The key is made on a thread of its own (it takes a moment); the first
    // use waits for it.
    static SigningKey generate();
    static std::optional<SigningKey> fromPem(const std::string& pem);
    std::string privatePem() const;
    const std::string& keyId() const { return keyId_; }

    std::string signJwt(const nlohmann::json& payload) const;
    // The payload when the signature holds, else nothing. Claims are not checked here.
    std::optional<nlohmann::json> verifyJwt(std::string_view token) const;

  private:
    struct Key;
    std::shared_ptr<Key> key_;
    std::string keyId_;
};

}  // namespace veltrakin::backend
