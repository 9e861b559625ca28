/*
 * Turns the process's argv into the application's argument list: every argument after the program
 * path, in order. Any argument that fails a strict UTF-8 check is replaced by an empty string, so
 * the arguments keep their positions.
 */
#include "entrypoint_arguments.h"

namespace {

// Continuation bytes have the bit pattern 10xxxxxx.
bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // Only the second byte's range depends on the lead byte; any later bytes need just the
        // plain continuation range checked below.
        unsigned char low = 0x80;  // allowed range of the second byte
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) {
                low = 0xA0;  // no overlong forms
            } else if (lead == 0xED) {
                high = 0x9F;  // no surrogates
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) {
                low = 0x90;
            } else if (lead == 0xF4) {
                high = 0x8F;  // nothing above U+10FFFF
            }
        } else {
            // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF are rejected here; 0xC0 and 0xC1 could only
            // start overlong forms.
            return false;
        }
        // The subtraction cannot underflow because i < size; a three-byte lead with two bytes left
        // fails here.
        if (text.size() - i < length) {
            return false;
        }
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

std::vector<std::string> CollectEntrypointArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    if (argv == nullptr) {
        return arguments;
    }
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // A null entry ends the list early, even if argc counts more.
        if (argument == nullptr) {
            break;
        }
        std::string text(argument);
        // Invalid arguments are kept as empty strings rather than dropped, so later arguments keep
        // their indices.
        arguments.push_back(IsValidUtf8(text) ? std::move(text) : std::string());
    }
    return arguments;
}
