/*
 * Converts a null-terminated UTF-16 text to UTF-8 with two WideCharToMultiByte passes: one to
 * measure and one to fill.
 */
#include "text_conversion.h"

#include <windows.h>

#include <cwchar>

std::string WideToUtf8(const wchar_t* text) {
    if (text == nullptr) {
        return std::string();
    }
    // With length -1 the measured size includes the terminator, so L"ab" gives 3 and the empty
    // text gives 1. WC_ERR_INVALID_CHARS makes an unpaired surrogate fail with 0.
    const int length_with_terminator =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (length_with_terminator <= 1) {
        return std::string();
    }
    std::string utf8(static_cast<size_t>(length_with_terminator - 1), '\0');
    // Passing the exact length without the terminator fills exactly the length-1 bytes the string
    // holds.
    const int converted =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(wcslen(text)),
                            utf8.data(), length_with_terminator - 1, nullptr, nullptr);
    if (converted == 0) {
        return std::string();
    }
    return utf8;
}
