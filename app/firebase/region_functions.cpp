/*
 * Keeps one Cloud Functions client per app-and-region key in a process-wide table, created on
 * first use by regionFunctions for the default app and the fixed region. The returned reference
 * stays valid because the table owns each client through unique_ptr and nothing here removes
 * entries.
 */
#include "app/firebase/region_functions.h"

#include <map>
#include <memory>

namespace veltrakin::app::firebase {

namespace {

std::map<std::string, std::unique_ptr<FirebaseFunctions>>& table() {
    static std::map<std::string, std::unique_ptr<FirebaseFunctions>> clients;
    return clients;
}

}  // namespace

std::string functionsKey(const FirebaseApp& app, const std::string& region) {
    return app.name() + "_" + region;
}

bool hasFunctionsClient(const std::string& key) {
    return table().count(key) != 0;
}

FirebaseFunctions& regionFunctions() {
    // Throws "no-app" before the default app exists, so callers must come after the Firebase
    // start-up step.
    FirebaseApp app = FirebaseApp::instance();
    std::string key = functionsKey(app, kFunctionsRegion);
    auto& clients = table();
    auto it = clients.find(key);
    if (it == clients.end()) {
        it = clients.emplace(key, std::make_unique<FirebaseFunctions>(app, kFunctionsRegion)).first;
    }
    return *it->second;
}

}  // namespace veltrakin::app::firebase
