/*
 * Runs each plug-in's registration function in list order. The names of those that returned
 * normally go into a process-wide list. A registration that throws prints failureLine to the
 * standard output and does not stop the rest; its name is not recorded. The five registration
 * functions in plugins() are empty, so with that list none fails.
 */
#include "app/startup/plugin_registrant.h"

#include <cstdio>

#include "veltrakin/engine/async/error_route.h"

namespace veltrakin::app {

namespace {

std::vector<std::string>& registeredNames() {
    // Grows across calls: registering the same list twice records each name twice, until
    // resetForTesting clears it.
    static std::vector<std::string> names;
    return names;
}

// The application-side halves hold no state of their own yet: each
// registration makes its plug-in known to the application. The services
// that use them attach to their channels when they are built.
void registerDesktopNotifications() {}
void registerWebAuthentication() {}
void registerPathProvider() {}
void registerPreferences() {}
void registerUrlLauncher() {}

}  // namespace

std::vector<AppPluginRegistration> PluginRegistrant::plugins() {
    return {
        {"desktop_notifications", registerDesktopNotifications},
        {"web_authentication", registerWebAuthentication},
        {"path_provider", registerPathProvider},
        {"preferences", registerPreferences},
        {"url_launcher", registerUrlLauncher},
    };
}

void PluginRegistrant::registerPlugins() {
    registerPlugins(plugins());
}

void PluginRegistrant::registerPlugins(const std::vector<AppPluginRegistration>& list) {
    for (const auto& plugin : list) {
        try {
            plugin.registerWith();
            registeredNames().push_back(plugin.name);
        } catch (...) {
            const std::string line =
                failureLine(plugin.name, engine::describeError(std::current_exception())) + "\n";
            // Flushed at once, so the line is out even if the process ends soon after.
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fflush(stdout);
        }
    }
}

std::string PluginRegistrant::failureLine(const std::string& plugin, const std::string& error) {
    // failureLine("preferences", "boom") gives "`preferences` threw an error: boom." followed by
    // the fixed advice sentence.
    return "`" + plugin + "` threw an error: " + error +
           ". The application may not work as expected until you remove this plug-in from the "
           "project's package list.";
}

const std::vector<std::string>& PluginRegistrant::registered() {
    return registeredNames();
}

void PluginRegistrant::resetForTesting() {
    registeredNames().clear();
}

}  // namespace veltrakin::app
