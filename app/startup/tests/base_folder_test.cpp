/*
 * Checks resolveBaseFolder against map environments. It runs first with the build's default rules,
 * where every expectation follows the xdg order, then with each platform's rules given explicitly.
 * It ends with the paths built under a base. Each case carries its name into the failure message.
 */
#include "app/startup/base_folder.h"

#include <gtest/gtest.h>

#include "app/platform/test/map_environment.h"

namespace veltrakin::app {
namespace {

// One row: the environment given and the folder expected, where none means no rule gives a folder.
struct BaseFolderCase {
    const char* name;
    platform::MapEnvironment env;
    std::optional<std::string> expected;
};

TEST(BaseFolder, RulesInOrderAndNeverTheTemporaryFolder) {
    // An empty or relative LOCALAPPDATA is skipped, not treated as an error. The empty one falls
    // through to XDG_DATA_HOME=/x; the relative one, with no XDG value, falls to HOME plus
    // /.local/share.
    const BaseFolderCase cases[] = {
        {"LOCALAPPDATA absolute",
         {{"LOCALAPPDATA", "/data/local"}, {"XDG_DATA_HOME", "/x"}},
         "/data/local"},
        {"LOCALAPPDATA empty", {{"LOCALAPPDATA", ""}, {"XDG_DATA_HOME", "/x"}}, "/x"},
        {"LOCALAPPDATA relative",
         {{"LOCALAPPDATA", "rel/dir"}, {"HOME", "/home/p"}},
         "/home/p/.local/share"},
        {"XDG_DATA_HOME absolute",
         {{"XDG_DATA_HOME", "/home/p/data"}, {"HOME", "/home/p"}},
         "/home/p/data"},
        {"XDG_DATA_HOME relative",
         {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/p"}},
         "/home/p/.local/share"},
        {"XDG_DATA_HOME empty",
         {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p/"}},
         "/home/p/.local/share"},
        {"home only", {{"HOME", "/home/p"}, {"TMPDIR", "/tmp"}}, "/home/p/.local/share"},
        {"nothing known", {{"TMPDIR", "/tmp"}}, std::nullopt},
        {"relative home", {{"HOME", "home"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolveBaseFolder(c.env), c.expected) << c.name;
    }
}

// Windows falls back to the system temporary folder, which there is the
// user's own; Linux never does, its "/tmp" being shared.
TEST(BaseFolder, EachPlatformHasItsOwnFallback) {
    using R = FolderRules;
    struct Case {
        const char* name;
        R rules;
        platform::MapEnvironment env;
        std::optional<std::string> expected;
    };
    // The Windows rows expect the temporary-folder lookup to yield TMP with its trailing backslash
    // trimmed, TEMP when TMP is empty, and USERPROFILE when neither is set. A relative or
    // drive-less value gives none. Under the xdg rules C:\Local is relative and TMP never counts,
    // so HOME's .local/share wins.
    const Case cases[] = {
        {"windows: LOCALAPPDATA",
         R::windows,
         {{"LOCALAPPDATA", "C:\\Users\\p\\AppData\\Local"}, {"TMP", "C:\\Temp"}},
         "C:\\Users\\p\\AppData\\Local"},
        {"windows: LOCALAPPDATA unset, TMP",
         R::windows,
         {{"TMP", "C:\\Users\\p\\AppData\\Local\\Temp\\"}, {"TEMP", "D:\\other"}},
         "C:\\Users\\p\\AppData\\Local\\Temp"},
        {"windows: LOCALAPPDATA empty, TEMP",
         R::windows,
         {{"LOCALAPPDATA", ""}, {"TMP", ""}, {"TEMP", "C:/Users/p/Temp"}},
         "C:/Users/p/Temp"},
        {"windows: LOCALAPPDATA relative, USERPROFILE",
         R::windows,
         {{"LOCALAPPDATA", "Local"}, {"USERPROFILE", "C:\\Users\\p"}},
         "C:\\Users\\p"},
        {"windows: a share", R::windows, {{"TMP", "\\\\server\\p\\tmp"}}, "\\\\server\\p\\tmp"},
        {"windows: the XDG folders do not count",
         R::windows,
         {{"XDG_DATA_HOME", "C:\\x"}, {"HOME", "C:\\Users\\p"}},
         std::nullopt},
        {"windows: a relative temporary folder", R::windows, {{"TMP", "tmp"}}, std::nullopt},
        {"windows: a path without its drive", R::windows, {{"TMP", "\\tmp"}}, std::nullopt},
        {"linux: LOCALAPPDATA", R::xdg, {{"LOCALAPPDATA", "/l"}, {"TMPDIR", "/tmp"}}, "/l"},
        {"linux: the temporary folder does not count",
         R::xdg,
         {{"TMP", "/tmp"}, {"TEMP", "/tmp"}, {"TMPDIR", "/tmp"}, {"HOME", "/home/p"}},
         "/home/p/.local/share"},
        {"linux: XDG_DATA_HOME", R::xdg, {{"XDG_DATA_HOME", "/x"}, {"TMP", "/tmp"}}, "/x"},
        {"linux: a Windows path is not absolute",
         R::xdg,
         {{"LOCALAPPDATA", "C:\\Local"}, {"HOME", "/home/p"}},
         "/home/p/.local/share"},
        {"linux: nothing known", R::xdg, {{"TMP", "/tmp"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        // The rules are passed explicitly, so both platforms' rows run on any build.
        EXPECT_EQ(resolveBaseFolder(c.env, c.rules), c.expected) << c.name;
    }
}

// The expected strings use '/', the separator kPathSeparator gives outside _WIN32 builds.
TEST(BaseFolder, PathsUseThePlatformSeparator) {
    EXPECT_EQ(logFileUnder("/b"), "/b/Veltrakin/logs/veltrakin.log");
    EXPECT_EQ(stagingFolderUnder("/b"), "/b/Veltrakin/updates");
}

}  // namespace
}  // namespace veltrakin::app
