/*
 * Registers the Cloud Firestore plug-in with the host: the factory builds a Holder whose member
 * plugin installs the channel handlers when constructed and removes them when the Holder is
 * destroyed.
 */
#include "veltrakin/engine/method_channel_plugin.h"
#include "veltrakin/plugins/cloud_firestore_plugin.h"
#include "veltrakin/plugins/plugin_registrations.h"

namespace {

class Holder : public ve::Plugin {
  public:
    explicit Holder(ve::Messenger& messenger) : plugin(messenger) {}
    veltrakin::plugins::CloudFirestorePlugin plugin;
};

}  // namespace

void CloudFirestorePluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    ve::registerPlugin(registrar, [](ve::PluginRegistrar& r) -> std::unique_ptr<ve::Plugin> {
        return std::make_unique<Holder>(r.messenger());
    });
}
