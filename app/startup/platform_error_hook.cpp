#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/startup/error_hooks.h"
#include "app/startup/report_error.h"

namespace veltrakin::app {

namespace {

struct HookState {
    bool installed = false;
    std::terminate_handler previous = nullptr;
};

HookState& state() {
    static HookState s;
    return s;
}

[[noreturn]] void onTerminate() {
    if (auto error = std::current_exception()) {
        PlatformErrorHook::handle(error, "");
        // Handled: nothing else prints it; the process cannot go on.
        std::abort();
    }
    if (std::terminate_handler previous = state().previous) {
        previous();
    }
    std::abort();
}

}  // namespace

void PlatformErrorHook::install() {
    HookState& s = state();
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
    return state().installed;
}

void PlatformErrorHook::uninstallForTesting() {
    HookState& s = state();
    if (!s.installed) {
        return;
    }
    std::set_terminate(s.previous);
    s = HookState{};
}

}  // namespace veltrakin::app
