#include "app/matchmaking/ui/email_pattern.h"

#include <cstddef>

#include "app/matchmaking/ui/text_units.h"

namespace veltrakin::matchmaking {

// The pattern cannot match in more than one way: "[^@\s]+" stops at the only
// "@", and after it every "." ends a label. So one pass decides it, reading
// code points (the white space it excludes all lie in the BMP, so code
// points and UTF-16 units give the same answer).
bool matchesEmailPattern(std::string_view text) {
    std::size_t localLength = 0;
    bool seenAt = false;
    std::size_t labels = 0;
    std::size_t labelLength = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = nextCodePoint(text, pos);
        if (isEcmaScriptWhiteSpace(c)) {
            return false;
        }
        if (c == U'@') {
            if (seenAt || localLength == 0) {
                return false;
            }
            seenAt = true;
            continue;
        }
        if (!seenAt) {
            ++localLength;
            continue;
        }
        if (c == U'.') {
            if (labelLength == 0) {
                return false;
            }
            ++labels;
            labelLength = 0;
            continue;
        }
        ++labelLength;
    }
    if (!seenAt || labelLength == 0) {
        return false;
    }
    return labels + 1 >= 2;
}

}  // namespace veltrakin::matchmaking
