#include "app/util/read_file.h"

#include <fstream>

namespace veltrakin::app {

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (!in) {
            break;
        }
    }
    // Only the end of the file may stop the reading.
    if (in.bad() || !in.eof()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace veltrakin::app
