// The options of a Firebase app, and where its services are reached.
#pragma once

#include <optional>
#include <string>

namespace veltrakin::firebase {

struct AppOptions {
    std::string apiKey;
    std::string appId;
    std::string messagingSenderId;
    std::string projectId;
    std::string authDomain;
    std::string storageBucket;
    bool operator==(const AppOptions&) const = default;
};

inline constexpr const char* kDefaultAppName = "[DEFAULT]";

// "host:port" from an environment variable, or none when unset or empty.
std::optional<std::string> emulatorHost(const char* variable);

}  // namespace veltrakin::firebase
