/*
 * Tests a path for an archive tool's extraction folder. The path is lowered and each slash turned
 * into a backslash, then every part between backslashes is checked for one of three prefixes.
 */
#include "app/desktop_update/update_constants.h"

#include <cctype>

namespace veltrakin::desktop_update {

bool looksLikeTempFolder(const std::string& folder) {
    std::string lower;
    lower.reserve(folder.size());
    for (char c : folder) {
        lower.push_back(c == '/' ? '\\'
                                 : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    std::size_t start = 0;
    // The `<=` also visits the part after a final backslash: for "a\" the parts are "a" and an
    // empty one, which matches no prefix, and the next start lies past the end.
    while (start <= lower.size()) {
        auto end = lower.find('\\', start);
        if (end == std::string::npos) {
            end = lower.size();
        }
        const std::string part = lower.substr(start, end - start);
        for (const char* prefix : {"rar$", "7zo", "temp1_"}) {
            if (part.rfind(prefix, 0) == 0) {
                return true;
            }
        }
        start = end + 1;
    }
    return false;
}

}  // namespace veltrakin::desktop_update
