// The tray plug-in where the desktop shows no tray (the offscreen platform
// has none) and with arguments it cannot use.
#include "tray_manager_plugin.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "ve/async/manual_scheduler.h"
#include "veltrakin/engine/plugin_registrar.h"

namespace ve {
namespace {

class Registrar : public PluginRegistrar {
  public:
    const std::string& pluginName() const override { return name_; }
    Messenger& messenger() override { return messenger_; }
    QWindow* view() const override { return nullptr; }
    QWindow* topLevelWindow() const override { return nullptr; }
    void addPlugin(std::unique_ptr<Plugin>) override {}

  private:
    std::string name_ = "tray_manager";
    Messenger messenger_;
};

class TrayManagerPluginTest : public ::testing::Test {
  protected:
    std::string failureCode(const std::string& method, Value arguments) {
        Future<Value> reply =
            registrar.messenger().invokeMethod(channelName("tray_manager"), method, arguments);
        reply.ignore();
        loop.runUntilIdle();
        EXPECT_TRUE(reply.failed()) << method;
        try {
            reply.value();
        } catch (const ChannelError& e) {
            return e.code();
        } catch (...) {
        }
        return "";
    }

    ManualScheduler loop;
    ScopedScheduler scope{loop};
    Registrar registrar;
    plugins::TrayManagerPlugin plugin{registrar};
};

TEST_F(TrayManagerPluginTest, WithoutASystemTrayInstallingFails) {
    const std::string icon = std::string(VELTRAKIN_TRAY_ICON_FILE);
    EXPECT_EQ(failureCode("setIcon", ValueMap{{"iconPath", icon}}), "tray_unavailable");
    EXPECT_EQ(failureCode("setToolTip", ValueMap{{"toolTip", "Veltrakin"}}), "tray_unavailable");
    EXPECT_EQ(failureCode("setContextMenu", ValueMap{{"items", ValueList{}}}), "tray_unavailable");
    EXPECT_EQ(plugin.trayIcon(), nullptr);
}

TEST_F(TrayManagerPluginTest, ArgumentsItCannotUseAreRefused) {
    struct Case {
        const char* method;
        Value arguments;
    };
    const Case cases[] = {
        {"setIcon", ValueMap{}},
        {"setIcon", ValueMap{{"iconPath", "relative/veltrakin.ico"}}},
        {"setIcon", ValueMap{{"iconPath", "/nonexistent/veltrakin.ico"}}},
        {"setToolTip", ValueMap{{"toolTip", 3}}},
        {"setContextMenu", ValueMap{{"items", "open"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureCode(c.method, c.arguments), "bad-arguments")
            << c.method << " " << toDebugString(c.arguments);
    }
}

TEST_F(TrayManagerPluginTest, DestroyWithoutAnIconDoesNothing) {
    Future<Value> reply =
        registrar.messenger().invokeMethod(channelName("tray_manager"), "destroy");
    loop.runUntilIdle();
    EXPECT_TRUE(reply.succeeded());
}

}  // namespace
}  // namespace ve
