// The host's registrant against a recording registry and recording
// registration functions.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "plugin_registrant.h"
#include "veltrakin/plugins/plugin_registrations.h"

namespace {

std::vector<std::string> g_asked;  // registrar names, in the order asked for
std::vector<std::pair<std::string, std::string>> g_registered;  // plug-in, registrar name

// The address of a function-local static is a non-null handle that is the same on every call; it
// is only compared, never read.
VePluginRegistryRef fakeRegistry() {
    static int registry;
    return reinterpret_cast<VePluginRegistryRef>(&registry);
}

// Each registrar handle is a 1-based position in g_asked, so subtracting 1 finds the name asked
// for: the third request returns 3 and maps to g_asked[2]. A handle of 0 wraps to the largest
// unsigned value and, like any out-of-range one, is recorded as "<unknown>".
void record(const char* plugin, VePluginRegistrarRef registrar) {
    const auto index = reinterpret_cast<std::uintptr_t>(registrar) - 1;
    g_registered.emplace_back(plugin, index < g_asked.size() ? g_asked[index] : "<unknown>");
}

}  // namespace

// Stands in for the registry lookup: it checks that the fake registry was passed, records the
// plug-in name, and returns the new count as the registrar.
extern "C" VePluginRegistrarRef VePluginRegistryGetRegistrarForPlugin(VePluginRegistryRef registry,
                                                                      const char* plugin_name) {
    EXPECT_EQ(registry, fakeRegistry());
    g_asked.push_back(plugin_name);
    return reinterpret_cast<VePluginRegistrarRef>(g_asked.size());
}

// Each registration function records its own tag together with the registrar name it received,
// capturing both call order and pairing.
void CloudFirestorePluginRegisterWithRegistrar(VePluginRegistrarRef r) {
    record("firestore", r);
}
void WebviewWindowPluginRegisterWithRegistrar(VePluginRegistrarRef r) {
    record("webview", r);
}
void FirebaseAuthPluginRegisterWithRegistrar(VePluginRegistrarRef r) {
    record("auth", r);
}
void FirebaseCorePluginRegisterWithRegistrar(VePluginRegistrarRef r) {
    record("core", r);
}
void ScreenRetrieverPluginRegisterWithRegistrar(VePluginRegistrarRef r) {
    record("screen", r);
}
void TrayManagerPluginRegisterWithRegistrar(VePluginRegistrarRef r) {
    record("tray", r);
}
void UrlLauncherPluginRegisterWithRegistrar(VePluginRegistrarRef r) {
    record("url", r);
}
void WindowManagerPluginRegisterWithRegistrar(VePluginRegistrarRef r) {
    record("window", r);
}
void WindowToFrontPluginRegisterWithRegistrar(VePluginRegistrarRef r) {
    record("front", r);
}

namespace {

// Each expected pair joins a tag with the registrar name asked for just before it. A plug-in
// registered out of order, or with another plug-in's registrar, changes the list.
TEST(PluginRegistrant, NinePluginsInTheirOrderEachWithItsOwnRegistrar) {
    RegisterAllPlugins(fakeRegistry());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"firestore", "cloud_firestore"}, {"webview", "webview_window"},
        {"auth", "firebase_auth"},        {"core", "firebase_core"},
        {"screen", "screen_retriever"},   {"tray", "tray_manager"},
        {"url", "url_launcher"},          {"window", "window_manager"},
        {"front", "window_to_front"},
    };
    EXPECT_EQ(g_registered, expected);
}

}  // namespace
