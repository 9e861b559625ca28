// Opening a voice channel through the real URL launcher plug-in: the
// addresses reach the system's "xdg-open", here a script on PATH that
// records its argument and exits with the status the case gives for the
// Discord client's address and for the web address. The Discord client's
// address goes first, as written; the web address only when the system
// refuses it, and its own refusal is the answer. Real time, bounded waits.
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
                           "exit \"${VELTRAKIN_OPEN_STATUS:-0}\"\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = ::getenv("PATH");
        ::setenv("PATH", (bin.string() + ":" + (path ? path : "")).c_str(), 1);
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
    std::vector<std::string> opened() const {
        std::vector<std::string> lines;
        std::istringstream text(testing::readFile(log));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // Opens channel 55 of server 777 with the system answering `status` for
    // the Discord client's address and `webStatus` for the web address.
    bool openChannel(const char* status, const char* webStatus = "0") {
        ::setenv("VELTRAKIN_OPENED", log.c_str(), 1);
        ::setenv("VELTRAKIN_OPEN_STATUS", status, 1);
        ::setenv("VELTRAKIN_WEB_STATUS", webStatus, 1);
        platform::ChannelUrlOpener opener(engine::pluginRegistrar(launcher)->messenger());
        auto answer = openVoiceChannel(opener, {"777", "discord.test"}, "55");
        EXPECT_TRUE(testing::waitInQtLoop([&] { return answer.isReady(); }, 20s)) << "no answer";
        return answer.isReady() && answer.succeeded() && answer.result()->value();
    }

    static inline testing::TempFolder* folder = nullptr;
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

TEST_F(VoiceChannelLauncher, WhenTheSystemRefusesItTheWebAddressIsOpened) {
    // xdg-open's status when no application handles the scheme.
    EXPECT_TRUE(openChannel("3"));
    EXPECT_EQ(opened(), (std::vector<std::string>{"discord://-/channels/777/55",
                                                  "https://discord.test/channels/777/55"}));
}

TEST_F(VoiceChannelLauncher, WhenTheSystemRefusesBothAddressesTheAnswerIsNo) {
    // No application for the scheme, and no browser that takes the address.
    EXPECT_FALSE(openChannel("3", "3"));
    EXPECT_EQ(opened(), (std::vector<std::string>{"discord://-/channels/777/55",
                                                  "https://discord.test/channels/777/55"}));
}

TEST_F(VoiceChannelLauncher, ABrowserThatXdgOpenWaitsForHasTakenTheAddress) {
    // Without a desktop of its own, xdg-open starts the browser itself and
    // ends only with it: the answer does not wait for the browser to close.
    EXPECT_TRUE(openChannel("3", "wait"));
    EXPECT_EQ(opened(), (std::vector<std::string>{"discord://-/channels/777/55",
                                                  "https://discord.test/channels/777/55"}));
}

}  // namespace
}  // namespace veltrakin::matchmaking
