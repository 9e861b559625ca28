// The Cloud Functions client of the default Firebase app for the region
// "europe-west1", through which every callable of the application goes.
#pragma once

#include <string>

#include "app/firebase/cloud_functions.h"

namespace veltrakin::app::firebase {

inline constexpr const char* kFunctionsRegion = "europe-west1";

// One client per application and region, kept in a process-wide table under
// the application's name, "_" and the region ("[DEFAULT]_europe-west1").
FirebaseFunctions& regionFunctions();

// The table's key for an app and a region.
std::string functionsKey(const FirebaseApp& app, const std::string& region);
// Whether the table holds a client under the key (tests).
bool hasFunctionsClient(const std::string& key);

}  // namespace veltrakin::app::firebase
