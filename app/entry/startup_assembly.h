// The order of the start-up: the core's standard steps with every service's
// step put in its place. The composition root builds the parts; this file
// only places them, so a test can check the order without an engine.
#pragma once

#include <vector>

#include "app/startup/startup_steps.h"

namespace veltrakin::app {

struct StartupParts {
    StartupStep update;                     // self-update, right after the start line
    StartupStep firebase;                   // Firebase, unless the standard steps hold one
    StartupStep callableClient;             // right after Firebase
    StartupStep adsBootstrap;               // after the callable client
    StartupStep trade;                      // the trade data, right after the ads hook
    std::vector<StartupStep> crewServices;  // identity service to matchmaking state
    StartupStep localeLoad;
    StartupStep themeLoad;
    StartupStep background;  // right before the root view
    StartupStep root;        // takes the empty root's place, last
};

// In order: the toolkit, the hooks, the base folder, the log and its start
// line; self-update; Firebase, the callable client and the ads hook; the
// trade data; the crew's services; the saved language and palette;
// background mode; the root view.
std::vector<StartupStep> assembleStartupSteps(std::vector<StartupStep> standard,
                                              StartupParts parts);

}  // namespace veltrakin::app
