/*
 * Splices the application's own start-up steps into a standard list by name and position, throwing
 * std::logic_error when the list is empty or a named anchor is missing. The list ends with
 * firebase (when added here), then the callable client, ads bootstrap, trade, crew services,
 * locale, theme, background and root.
 */
#include "app/entry/startup_assembly.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace veltrakin::app {

namespace {

std::vector<StartupStep>::iterator named(std::vector<StartupStep>& steps, const std::string& name) {
    auto it = std::find_if(steps.begin(), steps.end(),
                           [&name](const StartupStep& s) { return s.name == name; });
    if (it == steps.end()) {
        throw std::logic_error("the start-up has no step \"" + name + "\"");
    }
    return it;
}

}  // namespace

std::vector<StartupStep> assembleStartupSteps(std::vector<StartupStep> steps, StartupParts parts) {
    if (steps.empty()) {
        throw std::logic_error("the start-up has no root step");
    }
    // The names are read first because the parts are moved out below, and later inserts find their
    // anchors by these names.
    const std::string ads = parts.adsBootstrap.name;
    const std::string firebase = parts.firebase.name;
    steps.insert(named(steps, "start line") + 1, std::move(parts.update));
    // The empty root gives way to the application's root view.
    steps.back() = std::move(parts.root);
    steps.insert(steps.end() - 1, {std::move(parts.adsBootstrap), std::move(parts.localeLoad),
                                   std::move(parts.themeLoad)});
    if (std::none_of(steps.begin(), steps.end(),
                     [&firebase](const StartupStep& s) { return s.name == firebase; })) {
        steps.insert(named(steps, ads), std::move(parts.firebase));
    }
    steps.insert(named(steps, firebase) + 1, std::move(parts.callableClient));
    steps.insert(named(steps, ads) + 1, std::make_move_iterator(parts.crewServices.begin()),
                 std::make_move_iterator(parts.crewServices.end()));
    // This goes in at the same place, after the crew services were inserted there, so trade comes
    // before them.
    steps.insert(named(steps, ads) + 1, std::move(parts.trade));
    steps.insert(steps.end() - 1, std::move(parts.background));
    return steps;
}

}  // namespace veltrakin::app
