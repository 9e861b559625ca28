/*
 * Implements LaunchAtStartup over a RegistryPort. setup only stores the name and two forms of the
 * command. enable writes the Run value and an approved entry, and disable deletes both. isEnabled
 * compares the Run value with either command form and reads the user's switch. Each call does its
 * work at once and hands back an already settled future.
 */
#include "app/platform/autostart/registry_autostart.h"

#include <exception>

namespace veltrakin::platform {

namespace {

// Enabled, as the system's startup settings write it: 2, then eleven zeros.
const std::vector<std::uint8_t> kApprovedEnabled = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

template <typename Fn>
engine::Future<bool> answerOf(Fn fn) {
    try {
        // Any exception, the port's AutostartError included, becomes an error future rather than
        // reaching the caller.
        return engine::makeReadyFuture(fn());
    } catch (...) {
        return engine::makeErrorFuture<bool>(std::current_exception());
    }
}

}  // namespace

void RegistryAutostart::setup(std::string appName, std::string appPath,
                              std::vector<std::string> arguments) {
    appName_ = std::move(appName);
    std::string tail;
    for (const std::string& argument : arguments) {
        tail += ' ' + argument;
    }
    // Arguments are joined unquoted: path C:\A\V.exe with --minimized gives "C:\A\V.exe"
    // --minimized.
    command_ = '"' + appPath + '"' + tail;
    unquotedCommand_ = appPath + tail;
}

engine::Future<bool> RegistryAutostart::isEnabled() {
    return answerOf([this] { return readEnabled(); });
}

engine::Future<bool> RegistryAutostart::enable() {
    return answerOf([this] {
        if (appName_.empty()) {
            throw AutostartError("autostart: not set up");
        }
        registry_.writeString(kRunKey, appName_, command_);
        registry_.writeBinary(kStartupApprovedKey, appName_, kApprovedEnabled);
        return true;
    });
}

engine::Future<bool> RegistryAutostart::disable() {
    return answerOf([this] {
        registry_.deleteValue(kRunKey, appName_);
        registry_.deleteValue(kStartupApprovedKey, appName_);
        return true;
    });
}

bool RegistryAutostart::readEnabled() const {
    if (appName_.empty()) {
        return false;
    }
    const auto run = registry_.readString(kRunKey, appName_);
    if (!run || (*run != command_ && *run != unquotedCommand_)) {
        return false;
    }
    const auto approved = registry_.readBinary(kStartupApprovedKey, appName_);
    // The entry counts as switched off only when it has two or more bytes and the first byte's low
    // bit is set: 3 is off and 2 is on. A missing or shorter entry counts as on.
    const bool switchedOff = approved && approved->size() >= 2 && ((*approved)[0] & 1) != 0;
    return !switchedOff;
}

}  // namespace veltrakin::platform
