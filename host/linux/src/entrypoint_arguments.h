// The application's entry arguments: every command-line argument after the
// program path, as UTF-8.
#ifndef VELTRAKIN_HOST_LINUX_ENTRYPOINT_ARGUMENTS_H_
#define VELTRAKIN_HOST_LINUX_ENTRYPOINT_ARGUMENTS_H_

#include <string>
#include <string_view>
#include <vector>

// Arguments reach the program as bytes; one that is not valid UTF-8 becomes
// the empty text in its place.
std::vector<std::string> CollectEntrypointArguments(int argc, char** argv);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

#endif  // VELTRAKIN_HOST_LINUX_ENTRYPOINT_ARGUMENTS_H_
