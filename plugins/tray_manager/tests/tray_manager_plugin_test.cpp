// The tray plug-in where the desktop shows no tray (the offscreen platform
// has none) and with arguments it cannot use.
#include "tray_manager_plugin.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "veltrakin/engine/async/manual_scheduler.h"
#include "veltrakin/engine/plugin_registrar.h"

namespace veltrakin::plugins {
namespace {

// Minimal registrar: a real Messenger carries the channel traffic, there are no windows, and added
// plugins are discarded.
class Registrar : public engine::PluginRegistrar {
  public:
    const std::string& pluginName() const override { return name_; }
    engine::Messenger& messenger() override { return messenger_; }
    QWindow* view() const override { return nullptr; }
    QWindow* topLevelWindow() const override { return nullptr; }
    void addPlugin(std::unique_ptr<engine::Plugin>) override {}

  private:
    std::string name_ = "tray_manager";
    engine::Messenger messenger_;
};

class TrayManagerPluginTest : public ::testing::Test {
  protected:
    // Invokes the method over the messenger, runs the scheduler until idle so the reply settles,
    // expects a failure and returns its ChannelError code; any other exception, or none, yields
    // "".
    std::string failureCode(const std::string& method, engine::Value arguments) {
        engine::Future<engine::Value> reply = registrar.messenger().invokeMethod(
            engine::channelName("tray_manager"), method, arguments);
        reply.ignore();
        loop.runUntilIdle();
        EXPECT_TRUE(reply.failed()) << method;
        try {
            reply.value();
        } catch (const engine::ChannelError& e) {
            return e.code();
        } catch (...) {
        }
        return "";
    }

    // Members are built in this order: the scheduler is installed before the plugin exists, and
    // the registrar comes before the plugin that uses it through registrar(); destruction runs in
    // reverse.
    engine::ManualScheduler loop;
    engine::ScopedScheduler scope{loop};
    Registrar registrar;
    plugins::TrayManagerPlugin plugin{registrar};
};

TEST_F(TrayManagerPluginTest, WithoutASystemTrayInstallingFails) {
    const std::string icon = std::string(VELTRAKIN_TRAY_ICON_FILE);
    // The icon file is valid, so setIcon passes its argument checks and fails only at the tray
    // check.
    EXPECT_EQ(failureCode("setIcon", engine::ValueMap{{"iconPath", icon}}), "tray_unavailable");
    EXPECT_EQ(failureCode("setToolTip", engine::ValueMap{{"toolTip", "Veltrakin"}}),
              "tray_unavailable");
    // An empty item list passes validation, so it too reaches the tray check.
    EXPECT_EQ(failureCode("setContextMenu", engine::ValueMap{{"items", engine::ValueList{}}}),
              "tray_unavailable");
    // ensureIcon throws before creating an icon, so none is left behind.
    EXPECT_EQ(plugin.trayIcon(), nullptr);
}

TEST_F(TrayManagerPluginTest, ArgumentsItCannotUseAreRefused) {
    struct Case {
        const char* method;
        engine::Value arguments;
    };
    // Missing path, relative path, absolute path to a missing file, numeric tooltip and non-list
    // items: each is refused before ensureIcon runs.
    const Case cases[] = {
        {"setIcon", engine::ValueMap{}},
        {"setIcon", engine::ValueMap{{"iconPath", "relative/veltrakin.ico"}}},
        {"setIcon", engine::ValueMap{{"iconPath", "/nonexistent/veltrakin.ico"}}},
        {"setToolTip", engine::ValueMap{{"toolTip", 3}}},
        {"setContextMenu", engine::ValueMap{{"items", "open"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureCode(c.method, c.arguments), "bad-arguments")
            << c.method << " " << engine::toDebugString(c.arguments);
    }
}

// destroy needs no icon and still answers null.
TEST_F(TrayManagerPluginTest, DestroyWithoutAnIconDoesNothing) {
    engine::Future<engine::Value> reply =
        registrar.messenger().invokeMethod(engine::channelName("tray_manager"), "destroy");
    loop.runUntilIdle();
    EXPECT_TRUE(reply.succeeded());
}

}  // namespace
}  // namespace veltrakin::plugins
