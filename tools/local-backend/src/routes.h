#pragma once

#include "backend.h"
#include "route_table.h"

namespace veltrakin::backend {

// Identity Toolkit v1 and Secure Token, at the paths the official emulator serves.
void addAuthRoutes(RouteTable& routes, Backend& backend);
// Test hooks under /emulator/v1/projects/{project}/… (served beside the auth routes).
void addHookRoutes(RouteTable& routes, Backend& backend);
// Callable functions and the discordCallback function: /{project}/europe-west1/{name}.
void addFunctionRoutes(RouteTable& routes, Backend& backend);
// The simulated Google and Discord authorisation pages and Google's token endpoint.
void addPageRoutes(RouteTable& routes, Backend& backend);

}  // namespace veltrakin::backend
