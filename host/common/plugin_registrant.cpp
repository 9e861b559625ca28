/*
 * Registers every entry of a fixed table with the engine: for each plug-in name it asks the
 * registry for that plug-in's registrar and passes it to the plug-in's registration function, in
 * table order.
 */
#include "plugin_registrant.h"

#include "veltrakin/plugins/plugin_registrations.h"

namespace {

// Pairs a plug-in's registry name with the function that registers it.
struct Plugin {
    const char* name;
    void (*registerWithRegistrar)(VePluginRegistrarRef registrar);
};

// The table order is the registration order; adding a plug-in means adding its name and function
// here.
constexpr Plugin kPlugins[] = {
    {VE_PLUGIN_NAME_CLOUD_FIRESTORE, CloudFirestorePluginRegisterWithRegistrar},
    {VE_PLUGIN_NAME_WEBVIEW_WINDOW, WebviewWindowPluginRegisterWithRegistrar},
    {VE_PLUGIN_NAME_FIREBASE_AUTH, FirebaseAuthPluginRegisterWithRegistrar},
    {VE_PLUGIN_NAME_FIREBASE_CORE, FirebaseCorePluginRegisterWithRegistrar},
    {VE_PLUGIN_NAME_SCREEN_RETRIEVER, ScreenRetrieverPluginRegisterWithRegistrar},
    {VE_PLUGIN_NAME_TRAY_MANAGER, TrayManagerPluginRegisterWithRegistrar},
    {VE_PLUGIN_NAME_URL_LAUNCHER, UrlLauncherPluginRegisterWithRegistrar},
    {VE_PLUGIN_NAME_WINDOW_MANAGER, WindowManagerPluginRegisterWithRegistrar},
    {VE_PLUGIN_NAME_WINDOW_TO_FRONT, WindowToFrontPluginRegisterWithRegistrar},
};

}  // namespace

void RegisterAllPlugins(VePluginRegistryRef registry) {
    for (const Plugin& plugin : kPlugins) {
        plugin.registerWithRegistrar(VePluginRegistryGetRegistrarForPlugin(registry, plugin.name));
    }
}
