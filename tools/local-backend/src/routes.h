#pragma once

#include <httplib.h>

#include "backend.h"

namespace veltrakin::backend {

// Identity Toolkit v1 and Secure Token, at the paths the official emulator serves.
void addAuthRoutes(httplib::Server& server, Backend& backend);
// Test hooks under /emulator/v1/projects/{project}/… (served beside the auth routes).
void addHookRoutes(httplib::Server& server, Backend& backend);
// Callable functions and the discordCallback function: /{project}/europe-west1/{name}.
void addFunctionRoutes(httplib::Server& server, Backend& backend);
// The simulated Google and Discord authorisation pages and Google's token endpoint.
void addPageRoutes(httplib::Server& server, Backend& backend);

}  // namespace veltrakin::backend
