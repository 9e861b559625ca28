// The two pieces of the Desktop Entry format the autostart entry needs: an
// Exec value built from a program path and its arguments, and reading the
// keys of the "[Desktop Entry]" group back.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace veltrakin::platform {

// One argument quoted for Exec: in double quotes, with a backslash before
// '"', '`', '$' and '\'. Field codes are not expanded in it ("%" → "%%").
std::string quoteExecArgument(std::string_view argument);

// The Exec value as written in the file: the quoted path followed by the
// arguments, each quoted when it holds a reserved character, then escaped
// as a string value (backslashes doubled; tab, line feed and carriage return
// as \t, \n and \r). Throws std::invalid_argument for any other control
// character, which a desktop entry cannot hold.
std::string execValueFor(std::string_view program, const std::vector<std::string>& arguments);

// The keys of the "[Desktop Entry]" group with their values as written
// (surrounding blanks removed, escapes left as they are). Comments, blank
// lines and other groups are skipped; a repeated key keeps its first value.
std::map<std::string, std::string> desktopEntryKeys(std::string_view text);

}  // namespace veltrakin::platform
