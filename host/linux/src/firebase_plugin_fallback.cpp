// Registration functions for the three Firebase plug-ins while their
// libraries are not part of the build: they register nothing, so the
// application's Firebase channels answer "not implemented".
#include "veltrakin/plugins/plugin_registrations.h"

#if !defined(VELTRAKIN_HAS_CLOUD_FIRESTORE_PLUGIN)
void CloudFirestorePluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    (void)registrar;
}
#endif
#if !defined(VELTRAKIN_HAS_FIREBASE_AUTH_PLUGIN)
void FirebaseAuthPluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    (void)registrar;
}
#endif
#if !defined(VELTRAKIN_HAS_FIREBASE_CORE_PLUGIN)
void FirebaseCorePluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    (void)registrar;
}
#endif
