// UTF-16 to UTF-8 for the texts the host hands to the engine.
#ifndef VELTRAKIN_HOST_WINDOWS_TEXT_CONVERSION_H_
#define VELTRAKIN_HOST_WINDOWS_TEXT_CONVERSION_H_

#include <string>

// The UTF-8 form of `text`; the empty text for null, for the empty text and
// for a text that is not valid UTF-16 (an unpaired surrogate).
std::string WideToUtf8(const wchar_t* text);

#endif  // VELTRAKIN_HOST_WINDOWS_TEXT_CONVERSION_H_
