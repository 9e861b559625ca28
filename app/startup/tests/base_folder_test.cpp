#include "app/startup/base_folder.h"

#include <gtest/gtest.h>

#include "app/platform/test/map_environment.h"

namespace veltrakin::app {
namespace {

struct BaseFolderCase {
    const char* name;
    platform::MapEnvironment env;
    std::optional<std::string> expected;
};

TEST(BaseFolder, RulesInOrderAndNeverTheTemporaryFolder) {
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

TEST(BaseFolder, PathsUseThePlatformSeparator) {
    EXPECT_EQ(logFileUnder("/b"), "/b/Veltrakin/logs/veltrakin.log");
    EXPECT_EQ(stagingFolderUnder("/b"), "/b/Veltrakin/updates");
}

}  // namespace
}  // namespace veltrakin::app
