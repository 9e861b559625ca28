/*
 * Registers the Firebase core plug-in with the host: the factory given to registerPlugin builds a
 * Holder from the registrar's messenger, and the Holder's member plugin installs the core channel
 * handler when constructed and removes it when the Holder is destroyed.
 */
#include "veltrakin/engine/method_channel_plugin.h"
#include "veltrakin/plugins/firebase_core_plugin.h"
#include "veltrakin/plugins/plugin_registrations.h"

namespace {

class Holder : public veltrakin::engine::Plugin {
  public:
    explicit Holder(veltrakin::engine::Messenger& messenger) : plugin(messenger) {}
    veltrakin::plugins::FirebaseCorePlugin plugin;
};

}  // namespace

void FirebaseCorePluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    veltrakin::engine::registerPlugin(
        registrar,
        [](veltrakin::engine::PluginRegistrar& r) -> std::unique_ptr<veltrakin::engine::Plugin> {
            return std::make_unique<Holder>(r.messenger());
        });
}
