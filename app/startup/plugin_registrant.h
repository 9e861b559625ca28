// Registers the application-side halves of the plug-ins the application
// uses, before the application's entry runs. Each registration is guarded:
// a failing one prints one line and the next one still runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace veltrakin::app {

struct AppPluginRegistration {
    std::string name;
    std::function<void()> registerWith;
};

class PluginRegistrant {
  public:
    // The five application-side plug-ins, in order: desktop notifications,
    // browser-based web authentication, the path provider, the key-value
    // preferences store, the URL launcher.
    static std::vector<AppPluginRegistration> plugins();
    static void registerPlugins();
    static void registerPlugins(const std::vector<AppPluginRegistration>& plugins);

    // The line printed for a failed registration.
    static std::string failureLine(const std::string& plugin, const std::string& error);
    // Names registered so far in this process, in order.
    static const std::vector<std::string>& registered();
    static void resetForTesting();
};

}  // namespace veltrakin::app
