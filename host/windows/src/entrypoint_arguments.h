// The command-line arguments after the program path, as UTF-8 texts.
#ifndef VELTRAKIN_HOST_WINDOWS_ENTRYPOINT_ARGUMENTS_H_
#define VELTRAKIN_HOST_WINDOWS_ENTRYPOINT_ARGUMENTS_H_

#include <string>
#include <vector>

// Splits the process's command line by the Windows rules; an argument that
// does not convert to UTF-8 becomes the empty text, and a command line that
// cannot be split gives no arguments.
std::vector<std::string> CollectEntrypointArguments();

#endif  // VELTRAKIN_HOST_WINDOWS_ENTRYPOINT_ARGUMENTS_H_
