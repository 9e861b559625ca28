/*
 * Installs a process-wide terminate handler that reports the exception that caused termination
 * under "platform" and then aborts. The state keeps the handler that was there before. Termination
 * without an exception still goes through that handler, and uninstallForTesting can put it back.
 */
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/startup/error_hooks.h"
#include "app/startup/report_error.h"

namespace veltrakin::app {

namespace {

struct TerminateHookState {
    bool installed = false;
    std::terminate_handler previous = nullptr;
};

TerminateHookState& terminateHookState() {
    static TerminateHookState s;
    return s;
}

[[noreturn]] void onTerminate() {
    if (auto error = std::current_exception()) {
        PlatformErrorHook::handle(error, "");
        // Handled: nothing else prints it; the process cannot go on.
        std::abort();
    }
    if (std::terminate_handler previous = terminateHookState().previous) {
        // A terminate handler is not meant to return; abort follows in case it does.
        previous();
    }
    std::abort();
}

}  // namespace

void PlatformErrorHook::install() {
    TerminateHookState& s = terminateHookState();
    // Installing twice would record onTerminate as its own previous handler.
    if (s.installed) {
        return;
    }
    s.previous = std::set_terminate(onTerminate);
    s.installed = true;
}

bool PlatformErrorHook::handle(std::exception_ptr error, const std::string& stack) {
    _reportError(error, stack, kTag);
    return true;
}

bool PlatformErrorHook::installed() {
    return terminateHookState().installed;
}

void PlatformErrorHook::uninstallForTesting() {
    TerminateHookState& s = terminateHookState();
    if (!s.installed) {
        return;
    }
    std::set_terminate(s.previous);
    s = TerminateHookState{};
}

}  // namespace veltrakin::app
