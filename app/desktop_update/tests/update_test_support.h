// Shared pieces of the self-update tests: Ed25519 keys and signed
// announcements, ZIP archives built with libzip, temporary folders and a
// snapshot of a folder tree (contents and modes) to compare installs with.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltrakin::desktop_update::testing {

struct SigningKey {
    SigningKey();
    ~SigningKey();
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;
    std::string publicKey() const;                       // 32 bytes
    std::string sign(const std::string& message) const;  // 64 bytes
    void* key;
};

std::string base64(const std::string& bytes);
std::string sha256Hex(const std::string& bytes);
// {"signed": <text>, "sig": <Base64 signature>}
std::string envelope(const std::string& signedText, const SigningKey& key);

struct ZipEntry {
    std::string name;
    std::string content;
    std::optional<std::uint32_t> mode;  // Unix mode bits; none: not a Unix entry
};
std::string makeZip(const std::vector<ZipEntry>& entries);

// A fresh folder under the system temporary folder, removed at the end.
class TempDir {
  public:
    explicit TempDir(const std::string& label);
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

  private:
    std::string path_;
};

// Every entry below the folder: files with content and mode, folders.
struct TreeEntry {
    bool folder = false;
    std::string content;
    std::uint32_t mode = 0;
    bool operator==(const TreeEntry&) const = default;
};
using Tree = std::map<std::string, TreeEntry>;
Tree snapshot(const std::string& folder);
// How a failed comparison shows them: one line per entry, its mode in octal
// and its content as text when short and printable, else its size and the
// start of its SHA-256.
void PrintTo(const TreeEntry& entry, std::ostream* out);
void PrintTo(const Tree& tree, std::ostream* out);
void writeTree(const std::string& folder, const std::map<std::string, std::string>& files);
void writeText(const std::string& path, const std::string& text);
std::string readText(const std::string& path);

}  // namespace veltrakin::desktop_update::testing
