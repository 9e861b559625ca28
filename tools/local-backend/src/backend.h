#pragma once

#include <memory>
#include <string>

#include "accounts.h"
#include "clock.h"
#include "crew_functions.h"
#include "document_store.h"
#include "link_registry.h"
#include "options.h"

namespace veltrakin::backend {

// Everything the services share.
struct Backend {
    Options options;
    Clock clock;
    std::unique_ptr<DocumentStore> store;
    std::unique_ptr<AccountStore> accounts;
    std::unique_ptr<LinkRegistry> links;
    std::unique_ptr<CrewFunctions> crew;
    // Set once the ports are bound, before any request is served.
    std::string functionsOrigin;  // e.g. http://127.0.0.1:5001
    std::string pagesOrigin;

    std::string discordCallbackUrl() const {
        return functionsOrigin + "/" + options.project + "/europe-west1/discordCallback";
    }
};

}  // namespace veltrakin::backend
