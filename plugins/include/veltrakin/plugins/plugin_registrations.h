// Registration functions of the nine host-side plug-ins and the registrar name
// each one is registered under. The host calls them in the order listed here.
#ifndef VELTRAKIN_PLUGINS_PLUGIN_REGISTRATIONS_H_
#define VELTRAKIN_PLUGINS_PLUGIN_REGISTRATIONS_H_

#include "veltrakin/engine/embedding.h"

#if defined(_WIN32)
#if defined(VELTRAKIN_PLUGINS_IMPLEMENTATION)
#define VE_PLUGIN_EXPORT __declspec(dllexport)
#else
#define VE_PLUGIN_EXPORT __declspec(dllimport)
#endif
#else
#define VE_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

// Registrar names, in registration order.
#define VE_PLUGIN_NAME_CLOUD_FIRESTORE "cloud_firestore"
#define VE_PLUGIN_NAME_WEBVIEW_WINDOW "webview_window"
#define VE_PLUGIN_NAME_FIREBASE_AUTH "firebase_auth"
#define VE_PLUGIN_NAME_FIREBASE_CORE "firebase_core"
#define VE_PLUGIN_NAME_SCREEN_RETRIEVER "screen_retriever"
#define VE_PLUGIN_NAME_TRAY_MANAGER "tray_manager"
#define VE_PLUGIN_NAME_URL_LAUNCHER "url_launcher"
#define VE_PLUGIN_NAME_WINDOW_MANAGER "window_manager"
#define VE_PLUGIN_NAME_WINDOW_TO_FRONT "window_to_front"

#ifdef __cplusplus
extern "C" {
#endif

// The three Firebase plug-ins are linked into the host.
void CloudFirestorePluginRegisterWithRegistrar(VePluginRegistrarRef registrar);
void FirebaseAuthPluginRegisterWithRegistrar(VePluginRegistrarRef registrar);
void FirebaseCorePluginRegisterWithRegistrar(VePluginRegistrarRef registrar);

// The six plug-in libraries are loaded with the program.
VE_PLUGIN_EXPORT void WebviewWindowPluginRegisterWithRegistrar(VePluginRegistrarRef registrar);
VE_PLUGIN_EXPORT void ScreenRetrieverPluginRegisterWithRegistrar(VePluginRegistrarRef registrar);
VE_PLUGIN_EXPORT void TrayManagerPluginRegisterWithRegistrar(VePluginRegistrarRef registrar);
VE_PLUGIN_EXPORT void UrlLauncherPluginRegisterWithRegistrar(VePluginRegistrarRef registrar);
VE_PLUGIN_EXPORT void WindowManagerPluginRegisterWithRegistrar(VePluginRegistrarRef registrar);
VE_PLUGIN_EXPORT void WindowToFrontPluginRegisterWithRegistrar(VePluginRegistrarRef registrar);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VELTRAKIN_PLUGINS_PLUGIN_REGISTRATIONS_H_
