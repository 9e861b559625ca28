/*
 * Splits the process command line into wide arguments with CommandLineToArgvW and converts each
 * one after the program path to UTF-8.
 */
#include "entrypoint_arguments.h"

#include <windows.h>

#include <shellapi.h>

#include "text_conversion.h"

std::vector<std::string> CollectEntrypointArguments() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr) {
        return std::vector<std::string>();
    }

    std::vector<std::string> arguments;
    // The first argument is the program path.
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(WideToUtf8(argv[i]));
    }

    // CommandLineToArgvW returns one allocation that must be released with LocalFree; the
    // converted strings are copies and do not point into it.
    LocalFree(argv);
    return arguments;
}
