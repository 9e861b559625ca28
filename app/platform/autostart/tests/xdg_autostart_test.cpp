/*
 * Drives the XDG autostart backend against a temporary configuration folder. The fixture points
 * XDG_CONFIG_HOME there and sets up the app with one argument. Each test then enables, disables or
 * hand-writes the entry file and checks what isEnabled reports. Table cases cover which keys
 * switch the entry off, how the folder is chosen from the environment, how the Exec value is
 * quoted, and how the entry's keys are read.
 */
#include "app/platform/autostart/xdg_autostart.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/platform/autostart/desktop_entry.h"
#include "app/platform/test/map_environment.h"
#include "autostart_fixture.h"
#include "temp_folder.h"

namespace veltrakin::platform {
namespace {

using veltrakin::testing::readFile;
using veltrakin::testing::writeFile;

class XdgAutostartTest : public testing::AutostartTest {
  protected:
    // The members are built before this body runs, so folder already exists when config() is
    // called. HOME is a folder that does not exist, and an absolute XDG_CONFIG_HOME is used first,
    // so the entry can only land in the temporary folder.
    XdgAutostartTest() {
        environment.set("XDG_CONFIG_HOME", config());
        environment.set("HOME", "/nonexistent-home");
        autostart.setup("Veltrakin", "/opt/veltrakin/Veltrakin", {"--minimized"});
    }

    std::string config() const { return folder.filePath("config").toStdString(); }
    std::filesystem::path entry() const {
        return std::filesystem::path(config()) / "autostart" / "Veltrakin.desktop";
    }

    bool enabled() { return await(autostart.isEnabled()); }

    // autostart keeps a reference to environment, so environment must be declared before it: it is
    // then built first and destroyed after it.
    QTemporaryDir folder;
    MapEnvironment environment;
    XdgAutostart autostart{environment};
};

TEST_F(XdgAutostartTest, EnableWritesTheEntryAndDisableRemovesIt) {
    EXPECT_FALSE(enabled());
    EXPECT_TRUE(await(autostart.enable()));
    EXPECT_EQ(readFile(entry()),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Veltrakin\n"
              "Exec=\"/opt/veltrakin/Veltrakin\" --minimized\n"
              "X-GNOME-Autostart-enabled=true\n");
    EXPECT_TRUE(enabled());
    EXPECT_TRUE(await(autostart.enable())) << "enabling again rewrites the entry";
    EXPECT_TRUE(enabled());

    EXPECT_TRUE(await(autostart.disable()));
    EXPECT_FALSE(std::filesystem::exists(entry()));
    EXPECT_FALSE(enabled());
    EXPECT_FALSE(await(autostart.disable())) << "nothing to remove";
    EXPECT_TRUE(std::filesystem::is_empty(entry().parent_path()))
        << "no temporary file is left beside the entry";
}

TEST_F(XdgAutostartTest, IsEnabledHonoursTheUsersSwitchAndTheExactCommand) {
    const std::string head = "[Desktop Entry]\nType=Application\nName=Veltrakin\n";
    const std::string exec = "Exec=\"/opt/veltrakin/Veltrakin\" --minimized\n";
    struct Case {
        const char* what;
        std::string text;
        bool enabled;
    };
    // Exec must equal the set-up value exactly once blanks around '=' are trimmed. Hidden=true or
    // X-GNOME-Autostart-enabled=false switch the entry off. Only keys inside [Desktop Entry]
    // count, so a Hidden in a later group is ignored.
    const Case cases[] = {
        {"as written", head + exec + "X-GNOME-Autostart-enabled=true\n", true},
        {"without the GNOME key", head + exec, true},
        {"switched off in GNOME's settings", head + exec + "X-GNOME-Autostart-enabled=false\n",
         false},
        {"hidden by the user", head + exec + "Hidden=true\n", false},
        {"Hidden=false", head + exec + "Hidden=false\n", true},
        {"blanks around the equals sign",
         head + "Exec = \"/opt/veltrakin/Veltrakin\" --minimized\n", true},
        {"program moved", head + "Exec=\"/home/ana/Veltrakin/Veltrakin\" --minimized\n", false},
        {"unquoted path", head + "Exec=/opt/veltrakin/Veltrakin --minimized\n", false},
        {"without the argument", head + "Exec=\"/opt/veltrakin/Veltrakin\"\n", false},
        {"no Exec", head, false},
        {"Exec in another group", head + "[Desktop Action Open]\n" + exec, false},
        {"Hidden in another group", head + exec + "[Desktop Action Open]\nHidden=true\n", true},
    };
    // The autostart folder is created once, and each case then overwrites the same entry file.
    std::filesystem::create_directories(entry().parent_path());
    for (const Case& c : cases) {
        writeFile(entry(), c.text);
        EXPECT_EQ(enabled(), c.enabled) << c.what;
    }
}

TEST_F(XdgAutostartTest, TheConfigurationFolderFollowsTheEnvironment) {
    struct Case {
        const char* what;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::optional<std::string> file;
    };
    // An empty or relative XDG_CONFIG_HOME is passed over in favour of HOME plus .config. With
    // neither variable set, entryFile gives none.
    const Case cases[] = {
        {"XDG_CONFIG_HOME", "/xdg", "/home/ana", "/xdg/autostart/Veltrakin.desktop"},
        {"unset: the home folder", std::nullopt, "/home/ana",
         "/home/ana/.config/autostart/Veltrakin.desktop"},
        {"empty: the home folder", "", "/home/ana",
         "/home/ana/.config/autostart/Veltrakin.desktop"},
        {"relative: the home folder", "config", "/home/ana",
         "/home/ana/.config/autostart/Veltrakin.desktop"},
        {"no folder at all", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        MapEnvironment env;
        if (c.xdg) {
            env.set("XDG_CONFIG_HOME", *c.xdg);
        }
        if (c.home) {
            env.set("HOME", *c.home);
        }
        // Each case builds its own backend over its own environment, leaving the fixture's
        // untouched.
        XdgAutostart other(env);
        other.setup("Veltrakin", "/p", {});
        const auto file = other.entryFile();
        EXPECT_EQ(file ? std::optional<std::string>(file->string()) : std::nullopt, c.file)
            << c.what;
    }
}

// With no configuration folder, enable fails through its future while isEnabled simply answers
// false.
TEST_F(XdgAutostartTest, WithoutAFolderEnableFailsAndNothingIsEnabled) {
    MapEnvironment none;
    XdgAutostart homeless(none);
    homeless.setup("Veltrakin", "/opt/veltrakin/Veltrakin", {"--minimized"});
    EXPECT_THROW(await(homeless.enable()), AutostartError);
    EXPECT_FALSE(await(homeless.isEnabled()));
}

TEST_F(XdgAutostartTest, AnUnwritableFolderFailsEnable) {
    std::filesystem::create_directories(config());
    // A plain file in the place of the autostart folder makes creating the folder fail, which
    // enable reports as AutostartError.
    writeFile(std::filesystem::path(config()) / "autostart", "a file where the folder goes");
    EXPECT_THROW(await(autostart.enable()), AutostartError);
}

TEST(DesktopEntryExec, QuotesThePathByTheDesktopEntryRules) {
    struct Case {
        const char* path;
        const char* exec;  // as written in the file
    };
    const Case cases[] = {
        {"/opt/v/Veltrakin", R"("/opt/v/Veltrakin" --minimized)"},
        {"/home/Ana Lopez/Veltrakin", R"("/home/Ana Lopez/Veltrakin" --minimized)"},
        {"/x/a\"b", R"("/x/a\\"b" --minimized)"},
        {"/x/a`b", R"("/x/a\\`b" --minimized)"},
        {"/x/$HOME", R"("/x/\\$HOME" --minimized)"},
        {"/x/a\\b", R"("/x/a\\\\b" --minimized)"},
        {"/x/100%", R"("/x/100%%" --minimized)"},
        {"/x/%f", R"("/x/%%f" --minimized)"},
        {"/x/tab\there", R"("/x/tab\there" --minimized)"},
        {"/x/line\nExec=evil", R"("/x/line\nExec=evil" --minimized)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(execValueFor(c.path, {"--minimized"}), c.exec) << c.path;
    }
    // A control character that has no escape makes execValueFor throw std::invalid_argument.
    EXPECT_THROW(execValueFor("/x/bell\a", {}), std::invalid_argument);
    // The path is always quoted. An argument gets quotes only when it needs them: "a b" and the
    // empty one are quoted, while 50% only has its % doubled.
    EXPECT_EQ(execValueFor("/p", {"a b", "", "50%"}), R"("/p" "a b" "" 50%%)");
}

TEST(DesktopEntryKeys, ReadsOnlyTheDesktopEntryGroup) {
    // Text before the group is skipped and CRLF endings are accepted. A value is split at its
    // first '=', the first Name wins over a repeated one, and the keys under [Other] are left out.
    const auto keys = desktopEntryKeys(
        "# comment\n[Desktop Entry]\r\nName=V\r\nExec=a=b\nName=second\n\n[Other]\nType=x\n");
    EXPECT_EQ(keys, (std::map<std::string, std::string>{{"Name", "V"}, {"Exec", "a=b"}}));
}

}  // namespace
}  // namespace veltrakin::platform
