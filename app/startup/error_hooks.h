// The two hooks that hand errors caught outside the loop's guard to
// _reportError: the framework hook for what Qt and its QML engine report
// (tag "qt"), and the platform hook for an exception that escapes to the top
// of the process (tag "platform").
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

class QQmlEngine;

namespace veltrakin::app {

// An error that Qt reported as a message.
class FrameworkError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class FrameworkErrorHook {
  public:
    static constexpr const char* kTag = "qt";

    // Installs Qt's message handler: every message first goes to the handler
    // that was installed before (Qt's default output), then critical and fatal
    // messages are reported. With an engine, its QML errors are printed the
    // same way and reported as well. Messages from other threads are
    // reported on the loop.
    static void install(QQmlEngine* engine);
    static bool installed();
    static void uninstallForTesting();
};

class PlatformErrorHook {
  public:
    static constexpr const char* kTag = "platform";

    // Installs the process's last-resort handler: an exception that nothing
    // caught is reported under "platform" before the process ends.
    static void install();
    // Reports the error under "platform"; answers true (handled, not
    // reported further).
    static bool handle(std::exception_ptr error, const std::string& stack);
    static bool installed();
    static void uninstallForTesting();
};

}  // namespace veltrakin::app
