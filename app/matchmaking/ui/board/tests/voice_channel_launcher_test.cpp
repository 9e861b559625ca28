// Opening a voice channel through the real URL launcher plug-in. First
// with the system's "xdg-open" and "xdg-mime" as scripts on PATH: xdg-mime
// names the handler the case gives for the "discord" scheme (or none), and
// xdg-open records its argument and exits with the status the case gives
// for the Discord client's address and for the web address. The Discord
// client's address goes only where a handler is named; without one the web
// address goes at once, and its own refusal is the answer. Then with the
// real xdg-utils in their generic mode (no desktop environment), with a
// recording browser and, when the case registers one, a recording Discord
// client. Real time, bounded waits.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "app/matchmaking/ui/board/my_channels_rules.h"
#include "app/platform/url_launcher.h"
#include "qt_loop.h"
#include "temp_folder.h"
#include "veltrakin/engine/embedding.h"
#include "veltrakin/engine/plugin_registrar.h"
#include "veltrakin/plugins/plugin_registrations.h"

namespace veltrakin::matchmaking {
namespace {

using namespace std::chrono_literals;

class VoiceChannelLauncher : public ::testing::Test {
  protected:
    // One script for the whole program: the case sets its exit statuses
    // through the environment.
    static void SetUpTestSuite() {
        folder = new testing::TempFolder();
        const auto bin = folder->path() / "bin";
        std::filesystem::create_directories(bin);
        const auto script = bin / "xdg-open";
        testing::writeFile(script,
                           "#!/bin/sh\n"
                           "printf '%s\\n' \"$1\" >>\"$VELTRAKIN_OPENED\"\n"
                           "case \"$1\" in https:*)\n"
                           "  [ \"$VELTRAKIN_WEB_STATUS\" = wait ] && exec sleep 10\n"
                           "  exit \"${VELTRAKIN_WEB_STATUS:-0}\";;\n"
                           "esac\n"
                           "[ \"$VELTRAKIN_OPEN_STATUS\" = wait ] && exec sleep 10\n"
                           "exit \"${VELTRAKIN_OPEN_STATUS:-0}\"\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        // The handler it names, after as long as the case says.
        const auto mime = bin / "xdg-mime";
        testing::writeFile(mime,
                           "#!/bin/sh\n"
                           "[ \"$*\" = 'query default x-scheme-handler/discord' ] || exit 2\n"
                           "sleep \"${VELTRAKIN_HANDLER_DELAY:-0}\"\n"
                           "printf '%s\\n' \"$VELTRAKIN_HANDLER\"\n");
        std::filesystem::permissions(mime, std::filesystem::perms::owner_all);
        systemPath = ::getenv("PATH") ? ::getenv("PATH") : "";
        scriptedPath = bin.string() + ":" + systemPath;
        for (const char* name :
             {"BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
              "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
            ::unsetenv(name);
        }

        VeEngineProperties properties{};
        properties.aot_library_path = "data/app.so";  // not loaded: no view is made
        engine = VeEngineCreate(&properties);
        launcher = VePluginRegistryGetRegistrarForPlugin(VeEngineGetPluginRegistry(engine),
                                                         VE_PLUGIN_NAME_URL_LAUNCHER);
        UrlLauncherPluginRegisterWithRegistrar(launcher);
    }
    static void TearDownTestSuite() {
        VeEngineDestroy(engine);
        delete folder;
    }

    // The addresses the script was given, in order.
    // The addresses the script was given, in order, once it wrote `count`
    // (xdg-open counts as having handed the address over once it runs).
    std::vector<std::string> opened(std::size_t count = 1) const {
        testing::waitInQtLoop([&] { return linesOf(log).size() >= count; }, 30s);
        return linesOf(log);
    }

    // Opens channel 55 of server 777 with the scripts: xdg-mime names
    // `handler` for the scheme ("" for none), xdg-open answers `status` for
    // the Discord client's address and `webStatus` for the web address.
    bool openChannel(const char* status, const char* webStatus = "0",
                     const char* handler = "discord.desktop") {
        ::setenv("PATH", scriptedPath.c_str(), 1);
        ::setenv("VELTRAKIN_OPENED", log.c_str(), 1);
        ::setenv("VELTRAKIN_OPEN_STATUS", status, 1);
        ::setenv("VELTRAKIN_WEB_STATUS", webStatus, 1);
        ::setenv("VELTRAKIN_HANDLER", handler, 1);
        return openChannelNow();
    }
    bool openChannelNow() {
        platform::ChannelUrlOpener opener(engine::pluginRegistrar(launcher)->messenger());
        auto answer = openVoiceChannel(opener, {"777", "discord.test"}, "55");
        EXPECT_TRUE(testing::waitInQtLoop([&] { return answer.isReady(); }, 30s)) << "no answer";
        return answer.isReady() && answer.succeeded() && answer.result()->value();
    }

    // Lines of a file the case's programs write; none when it was not written.
    static std::vector<std::string> linesOf(const std::filesystem::path& file) {
        std::vector<std::string> lines;
        if (!std::filesystem::exists(file)) {
            return lines;
        }
        std::istringstream text(testing::readFile(file));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    static inline testing::TempFolder* folder = nullptr;
    static inline std::string systemPath;
    static inline std::string scriptedPath;
    static inline VeEngineRef engine = nullptr;
    static inline VePluginRegistrarRef launcher = nullptr;
    const std::string log =
        (folder->path() /
         (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".txt"))
            .string();
};

TEST_F(VoiceChannelLauncher, TheDiscordClientsAddressReachesTheSystemAsWritten) {
    EXPECT_TRUE(openChannel("0"));
    EXPECT_EQ(opened(), std::vector<std::string>{"discord://-/channels/777/55"});
}

TEST_F(VoiceChannelLauncher, WithoutAHandlerForTheSchemeTheWebAddressGoesAtOnce) {
    // xdg-mime names nothing: the Discord client's address is never handed
    // over (a generic xdg-open would give it to the browser).
    EXPECT_TRUE(openChannel("0", "0", ""));
    EXPECT_EQ(opened(), std::vector<std::string>{"https://discord.test/channels/777/55"});
}

TEST_F(VoiceChannelLauncher, WhenTheSystemRefusesBothAddressesTheAnswerIsNo) {
    // No application for the scheme, and no browser that takes the address.
    EXPECT_FALSE(openChannel("0", "3", ""));
    EXPECT_EQ(opened(), std::vector<std::string>{"https://discord.test/channels/777/55"});
}

TEST_F(VoiceChannelLauncher, ABrowserThatXdgOpenWaitsForHasTakenTheAddress) {
    // Without a desktop of its own, xdg-open starts the browser itself and
    // ends only with it: the answer does not wait for the browser to close.
    EXPECT_TRUE(openChannel("0", "wait", ""));
    EXPECT_EQ(opened(), std::vector<std::string>{"https://discord.test/channels/777/55"});
}

TEST_F(VoiceChannelLauncher, ASlowAnswerToTheHandlerQuestionStillDecides) {
    // A slow handler question (4 s on a loaded machine) still decides, and a
    // handler still running later has taken the address.
    struct Case {
        const char* name;
        const char* handler;
        const char* status;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"no handler", "", "0", {"https://discord.test/channels/777/55"}},
        {"a handler that keeps running",
         "discord.desktop",
         "wait",
         {"discord://-/channels/777/55"}},
    };
    for (const Case& c : cases) {
        ::setenv("VELTRAKIN_HANDLER_DELAY", "4", 1);
        std::filesystem::remove(log);
        EXPECT_TRUE(openChannel(c.status, "0", c.handler)) << c.name;
        EXPECT_EQ(opened(), c.opened) << c.name;
        ::unsetenv("VELTRAKIN_HANDLER_DELAY");
    }
}

// The real xdg-open and xdg-mime in their generic mode, with folders of
// their own for the desktop's settings and applications, a display named (so
// xdg-open looks for a scheme handler and a graphical browser), and the
// first browser it tries, "x-www-browser", a script that records the address
// and takes it.
class VoiceChannelLauncherGenericDesktop : public VoiceChannelLauncher {
  protected:
    void SetUp() override {
        root = folder->path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (const char* sub :
             {"bin", "config", "data/applications", "system-config", "system-data"}) {
            std::filesystem::create_directories(root / sub);
        }
        recorder(root / "bin" / "x-www-browser", root / "browser.txt");
        ::setenv("PATH", ((root / "bin").string() + ":" + systemPath).c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (root / "system-config").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (root / "system-data").c_str(), 1);
        ::setenv("DISPLAY", ":0", 1);
    }
    void TearDown() override {
        for (const char* name :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS", "DISPLAY"}) {
            ::unsetenv(name);
        }
    }
    // A program that appends its argument to `record` and exits with 0.
    static void recorder(const std::filesystem::path& program,
                         const std::filesystem::path& record) {
        testing::writeFile(program,
                           "#!/bin/sh\nprintf '%s\\n' \"$1\" >>'" + record.string() + "'\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    // The Discord client installed and registered for its scheme.
    void installDiscord() {
        recorder(root / "bin" / "discord-client", root / "discord.txt");
        testing::writeFile(root / "data/applications/discord.desktop",
                           "[Desktop Entry]\nType=Application\nName=Discord\nExec=" +
                               (root / "bin" / "discord-client").string() +
                               " %u\nMimeType=x-scheme-handler/discord;\n");
        testing::writeFile(root / "config/mimeapps.list",
                           "[Default Applications]\nx-scheme-handler/discord=discord.desktop\n");
    }

    std::filesystem::path root;
};

TEST_F(VoiceChannelLauncherGenericDesktop, WithoutDiscordTheBrowserGetsTheWebAddressOnly) {
    EXPECT_TRUE(openChannelNow());
    // Not "discord://…": a browser shows that as a page of its own.
    EXPECT_EQ(linesOf(root / "browser.txt"),
              std::vector<std::string>{"https://discord.test/channels/777/55"});
}

TEST_F(VoiceChannelLauncherGenericDesktop, WithDiscordRegisteredItGetsItsAddress) {
    installDiscord();
    EXPECT_TRUE(openChannelNow());
    testing::waitInQtLoop([this] { return !linesOf(root / "discord.txt").empty(); }, 30s);
    EXPECT_EQ(linesOf(root / "discord.txt"),
              std::vector<std::string>{"discord://-/channels/777/55"});
    EXPECT_EQ(linesOf(root / "browser.txt"), std::vector<std::string>{});
}

}  // namespace
}  // namespace veltrakin::matchmaking
