/*
 * Copies at most maxBytes input bytes into a log-safe form, byte by byte, and names the full
 * length when it cuts.
 */
#include "app/diagnostics/log_text.h"

namespace veltrakin::app {

std::string loggableText(std::string_view text, std::size_t maxBytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // The bound counts input bytes, not output: an escaped byte grows to four characters, so four
    // line feeds become 16 characters.
    const std::size_t shown = text.size() < maxBytes ? text.size() : maxBytes;
    out.reserve(shown + 16);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    if (shown < text.size()) {
        out += "…(" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}

}  // namespace veltrakin::app
