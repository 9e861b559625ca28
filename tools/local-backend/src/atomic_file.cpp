/*
 * Writes files whole or not at all and reads them back, with a helper that loads a JSON object
 * from an optional path. writeFileAtomically fills a sibling ".tmp" file, flushes it and renames
 * it over the target, removing the temporary after any failure once it is open. readJsonObject
 * builds on readFile: a missing path or file gives an empty result, a malformed file an exception.
 */
#include "atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace veltrakin::backend {

void writeFileAtomically(const std::filesystem::path& path, const std::string& content,
                         bool ownerOnly) {
    auto temp = path;
    temp += ".tmp";
    // O_TRUNC discards whatever an interrupted earlier write left in the temporary; the mode only
    // takes effect when the file is created, and 0600 leaves it readable by the owner alone.
    int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly ? 0600 : 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot write " + temp.string() + ": " + std::strerror(errno));
    }
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            throw std::runtime_error("cannot write " + temp.string() + ": " + std::strerror(err));
        }
        done += static_cast<std::size_t>(n);
    }
    // The bytes must be on disk before the rename, so that the new name can never point at a
    // partly written file after a crash.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(temp.c_str());
        throw std::runtime_error("cannot flush " + temp.string());
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        throw std::runtime_error("cannot replace " + path.string() + ": " + std::strerror(err));
    }
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::optional<nlohmann::json> readJsonObject(const std::optional<std::filesystem::path>& path,
                                             const std::string& what) {
    if (!path) {
        return std::nullopt;
    }
    auto text = readFile(*path);
    if (!text) {
        return std::nullopt;
    }
    auto json = nlohmann::json::parse(*text, nullptr, false);
    // Unparsable text, an empty file included, parses to a discarded value rather than throwing,
    // so it fails this object check as well.
    if (!json.is_object()) {
        throw std::runtime_error("unreadable " + what + " file " + path->string());
    }
    return json;
}

}  // namespace veltrakin::backend
