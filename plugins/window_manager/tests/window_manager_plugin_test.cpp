/*
 * Tests the window-manager plug-in through a real engine's messenger. An engine is made without
 * loading its library, and the plug-in's registrar is fetched from its registry. Each test then
 * calls methods on the channel, pumping Qt events until the reply is ready. The tests check that a
 * call fails before registration and answers null after it, that unknown methods fail with
 * NotImplementedError, and that registering a null registrar leaves the channel unanswered.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "veltrakin/engine/channels/messenger.h"
#include "veltrakin/engine/embedding.h"
#include "veltrakin/engine/plugin_registrar.h"
#include "veltrakin/plugins/plugin_registrations.h"

namespace veltrakin::plugins {
namespace {

class WindowManagerPluginTest : public ::testing::Test {
  protected:
    WindowManagerPluginTest() {
        VeEngineProperties properties{};
        properties.aot_library_path = "data/app.so";  // not loaded: no view is made
        engine = VeEngineCreate(&properties);
        registrar = VePluginRegistryGetRegistrarForPlugin(VeEngineGetPluginRegistry(engine),
                                                          VE_PLUGIN_NAME_WINDOW_MANAGER);
    }
    ~WindowManagerPluginTest() override { VeEngineDestroy(engine); }

    engine::Result<engine::Value> call(const std::string& method) {
        engine::Future<engine::Value> reply =
            engine::pluginRegistrar(registrar)->messenger().invokeMethod(channel, method);
        // Up to 100 rounds of event processing let a reply that needs the loop arrive; one still
        // pending fails the check below.
        for (int i = 0; i < 100 && !reply.isReady(); ++i) {
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(reply.isReady());
        return *reply.result();
    }

    VeEngineRef engine = nullptr;
    VePluginRegistrarRef registrar = nullptr;
    // Calls reach the plug-in only when this name matches the
    // channelName(VE_PLUGIN_NAME_WINDOW_MANAGER) it registers on.
    const std::string channel = engine::channelName("window_manager");
};

TEST_F(WindowManagerPluginTest, EnsureInitializedAnswersOnceRegistered) {
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(call("ensureInitialized").ok()) << "nobody answers before registration";

    WindowManagerPluginRegisterWithRegistrar(registrar);
    const engine::Result<engine::Value> result = call("ensureInitialized");
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value().isNull());
}

TEST_F(WindowManagerPluginTest, MethodsNotBuiltYetAnswerNotImplemented) {
    WindowManagerPluginRegisterWithRegistrar(registrar);
    const engine::Result<engine::Value> result = call("setSize");
    ASSERT_FALSE(result.ok());
    EXPECT_THROW(std::rethrow_exception(result.error()), engine::NotImplementedError);
}

TEST_F(WindowManagerPluginTest, ANullRegistrarIsIgnored) {
    // A null registrar gets no plug-in, so the channel still has no handler and the call fails.
    WindowManagerPluginRegisterWithRegistrar(nullptr);
    EXPECT_FALSE(call("ensureInitialized").ok());
}

}  // namespace
}  // namespace veltrakin::plugins
