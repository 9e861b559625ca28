// Stands in for the nine host-side plug-ins: each registration function only
// records that it was called and with the registrar of which plug-in name.
#include <string>

#include "test_engine_api.h"
#include "veltrakin/plugins/plugin_registrations.h"

namespace {
void RecordRegistration(const char* function, VePluginRegistrarRef registrar) {
    VeTestRecord(
        (std::string("register ") + function + " " + VeTestRegistrarName(registrar)).c_str());
}
}  // namespace

#define VELTRAKIN_RECORDING_PLUGIN(function)                                         \
    extern "C" __declspec(dllexport) void function(VePluginRegistrarRef registrar) { \
        RecordRegistration(#function, registrar);                                    \
    }

VELTRAKIN_RECORDING_PLUGIN(CloudFirestorePluginRegisterWithRegistrar)
VELTRAKIN_RECORDING_PLUGIN(WebviewWindowPluginRegisterWithRegistrar)
VELTRAKIN_RECORDING_PLUGIN(FirebaseAuthPluginRegisterWithRegistrar)
VELTRAKIN_RECORDING_PLUGIN(FirebaseCorePluginRegisterWithRegistrar)
VELTRAKIN_RECORDING_PLUGIN(ScreenRetrieverPluginRegisterWithRegistrar)
VELTRAKIN_RECORDING_PLUGIN(TrayManagerPluginRegisterWithRegistrar)
VELTRAKIN_RECORDING_PLUGIN(UrlLauncherPluginRegisterWithRegistrar)
VELTRAKIN_RECORDING_PLUGIN(WindowManagerPluginRegisterWithRegistrar)
VELTRAKIN_RECORDING_PLUGIN(WindowToFrontPluginRegisterWithRegistrar)
