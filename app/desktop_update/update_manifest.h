// The signed update announcement: the envelope {"signed": <JSON text>,
// "sig": <Base64 Ed25519 signature>}, the rules every value of the signed
// document must meet, the record the rest of self-update works from, and the
// need of an announcement for the running build. Reading never raises:
// whatever is wrong, the result is no announcement.
#pragma once

#include <QUrl>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "veltrakin/engine/async/future.h"

namespace veltrakin::desktop_update {

inline constexpr std::int64_t kMaxArchiveSize = 209715200;  // 200 MiB

// The host an archive address must name. With a port (the development host
// "h:p"), the address must name exactly that port; without one, none.
struct UpdateHost {
    std::string host;
    std::optional<int> port;

    // "h" or "h:p" ("[::1]:p" for IPv6).
    static UpdateHost parse(const std::string& hostAndPort);
};

class UpdateManifest {
  public:
    std::int64_t build() const { return build_; }
    std::int64_t minBuild() const { return minBuild_; }
    const QUrl& url() const { return url_; }
    const std::string& sha256() const { return sha256_; }
    std::int64_t size() const { return size_; }

  private:
    friend std::optional<UpdateManifest> _validated(const nlohmann::json& value,
                                                    const UpdateHost& host);
    UpdateManifest() = default;
    std::int64_t build_ = 0;
    std::int64_t minBuild_ = 0;
    QUrl url_;
    std::string sha256_;
    std::int64_t size_ = 0;
};

enum class UpdateNeed { none, optional, required };

// "none", "optional" or "required".
const char* needName(UpdateNeed need);
// "UpdateNeed." followed by the name.
std::string toString(UpdateNeed need);

UpdateNeed needFor(const UpdateManifest& manifest, std::int64_t currentBuild);

// The signed document's rules; none when any fails.
std::optional<UpdateManifest> _validated(const nlohmann::json& value, const UpdateHost& host);

// The address rules for an archive address.
bool isAllowedArchiveUrl(const std::string& text, const UpdateHost& host);

// Synchronous core of parseSignedManifest.
std::optional<UpdateManifest> readSignedManifest(std::string_view text,
                                                 const std::string& publicKey,
                                                 const UpdateHost& host);

// Completes with the manifest, or with none when the announcement is
// unusable; never fails. `publicKey` is the 32-byte Ed25519 key.
engine::Future<std::optional<UpdateManifest>> parseSignedManifest(std::string text,
                                                                  std::string publicKey,
                                                                  UpdateHost host);

// Standard Base64 with padding; none for anything else (white space included).
std::optional<std::string> decodeBase64(std::string_view text);

// Ed25519 (RFC 8032) over the message; false for a key that is not 32 bytes,
// a signature that is not 64 bytes, or any failure inside the check.
bool verifyEd25519(std::string_view message, std::string_view signature,
                   std::string_view publicKey);

}  // namespace veltrakin::desktop_update
