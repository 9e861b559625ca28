// The options of the Firebase app, as configured and as the application's
// Firebase clients create the app with. The API key is a secret: only the
// call that sends it to the core plug-in reveals it.
#pragma once

#include <string>

#include "app/config/secret.h"

namespace veltrakin::app {

struct FirebaseOptions {
    Secret apiKey;
    std::string appId;
    std::string messagingSenderId;
    std::string projectId;
    std::string authDomain;
    std::string storageBucket;
    bool operator==(const FirebaseOptions&) const = default;
};

}  // namespace veltrakin::app
