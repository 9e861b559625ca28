/*
 * Helpers for the update tests: an Ed25519 key that signs, base64 and hex encoding, zip archives
 * built in memory, throwaway temporary folders, and writing, reading and snapshotting file trees.
 * envelope() pairs a signed text with the base64 of its signature; the shell test serves that as
 * the announcement, with makeZip's bytes and their sha256Hex inside the signed text. snapshot()
 * and the PrintTo overloads let gtest compare whole folders and print the differences readably.
 */
#include "update_test_support.h"

#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace veltrakin::desktop_update::testing {

namespace fs = std::filesystem;

// Each instance generates a new key pair, so two SigningKey objects never verify each other's
// signatures; the destructor frees it.
SigningKey::SigningKey() : key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {}
SigningKey::~SigningKey() {
    EVP_PKEY_free(static_cast<EVP_PKEY*>(key));
}

// A raw Ed25519 public key is 32 bytes; OpenSSL writes the real length back into length.
std::string SigningKey::publicKey() const {
    unsigned char out[32];
    std::size_t length = sizeof out;
    EVP_PKEY_get_raw_public_key(static_cast<EVP_PKEY*>(key), out, &length);
    return std::string(reinterpret_cast<char*>(out), length);
}

// Ed25519 signs the whole message in one pass, so the init gets no digest, and the signature is 64
// bytes.
std::string SigningKey::sign(const std::string& message) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(key));
    unsigned char sig[64];
    std::size_t length = sizeof sig;
    EVP_DigestSign(ctx, sig, &length, reinterpret_cast<const unsigned char*>(message.data()),
                   message.size());
    EVP_MD_CTX_free(ctx);
    return std::string(reinterpret_cast<char*>(sig), length);
}

// EVP_EncodeBlock writes 4 characters for each 3 input bytes, padded, plus a NUL. For 32 bytes
// that is 4 * 11 = 44 characters in a 45-byte buffer, trimmed to the returned 44.
std::string base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Each digest byte becomes two lowercase digits, high nibble first: 0xA7 gives "a7", and 32 bytes
// give 64 characters.
std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[32];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0xF]);
    }
    return out;
}

std::string envelope(const std::string& signedText, const SigningKey& key) {
    return nlohmann::json{{"signed", signedText}, {"sig", base64(key.sign(signedText))}}.dump();
}

// libzip writes archives to a file, so the zip is built in a temporary file and read back. The pid
// and a counter keep names apart across processes and calls.
std::string makeZip(const std::vector<ZipEntry>& entries) {
    static std::atomic<int> counter{0};
    const std::string path =
        (fs::temp_directory_path() /
         ("update-zip-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".zip"))
            .string();
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr) {
        throw std::runtime_error("zip_open failed");
    }
    for (const ZipEntry& e : entries) {
        // With freep 0, libzip does not own the content; the entries must stay alive until
        // zip_close writes them.
        zip_source_t* src = zip_source_buffer(zip, e.content.data(), e.content.size(), 0);
        const zip_int64_t index = zip_file_add(zip, e.name.c_str(), src, ZIP_FL_ENC_RAW);
        if (index < 0) {
            zip_source_free(src);
            throw std::runtime_error("zip_file_add failed for " + e.name);
        }
        if (e.mode) {
            // Unix zips store the mode in the top 16 bits of the external attributes. The
            // regular-file type is combined with the permissions, so 0755 becomes 0100755 << 16.
            // Entries without a mode get DOS attributes of 0.
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_UNIX, (0100000u | *e.mode) << 16);
        } else {
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_DOS, 0);
        }
    }
    if (zip_close(zip) != 0) {
        throw std::runtime_error("zip_close failed");
    }
    std::string data = readText(path);
    fs::remove(path);
    return data;
}

// A name from the label, the pid and a counter; any leftover folder of that name is removed first.
TempDir::TempDir(const std::string& label) {
    static std::atomic<int> counter{0};
    path_ = (fs::temp_directory_path() / ("update-" + label + "-" + std::to_string(::getpid()) +
                                          "-" + std::to_string(counter++)))
                .string();
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Owner permissions are added back on the top folder before removal, and errors are ignored so
    // the destructor never throws.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

// Keys are paths relative to the folder. Only the permission bits of each mode are kept, and
// folders carry no content.
Tree snapshot(const std::string& folder) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string rel = fs::relative(entry.path(), folder).string();
        TreeEntry e;
        struct stat st {};
        ::stat(entry.path().c_str(), &st);
        e.mode = static_cast<std::uint32_t>(st.st_mode) & 0777u;
        if (entry.is_directory()) {
            e.folder = true;
        } else {
            e.content = readText(entry.path().string());
        }
        tree[rel] = e;
    }
    return tree;
}

void PrintTo(const TreeEntry& entry, std::ostream* out) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(entry.mode));
    *out << (entry.folder ? "folder " : "file ") << mode;
    if (entry.folder) {
        return;
    }
    // Contents of up to 48 printable ASCII bytes are printed quoted; anything else prints as its
    // size and the first 12 hex digits of its SHA-256.
    const bool printable =
        entry.content.size() <= 48 && std::all_of(entry.content.begin(), entry.content.end(),
                                                  [](char c) { return c >= 0x20 && c < 0x7F; });
    if (printable) {
        *out << " \"" << entry.content << "\"";
    } else {
        *out << " " << entry.content.size() << " bytes, sha256 "
             << sha256Hex(entry.content).substr(0, 12);
    }
}

void PrintTo(const Tree& tree, std::ostream* out) {
    *out << "{";
    for (const auto& [path, entry] : tree) {
        *out << "\n  " << path << ": ";
        PrintTo(entry, out);
    }
    *out << (tree.empty() ? "}" : "\n}");
}

// Parent folders are created as needed, and existing files are truncated and overwritten.
void writeTree(const std::string& folder, const std::map<std::string, std::string>& files) {
    for (const auto& [rel, content] : files) {
        const fs::path path = fs::path(folder) / rel;
        fs::create_directories(path.parent_path());
        writeText(path.string(), content);
    }
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace veltrakin::desktop_update::testing
