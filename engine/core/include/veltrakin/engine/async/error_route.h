// The route of uncaught errors: every failure that escapes a loop task, a
// stream callback or a function Qt calls ends at one handler, with a tag
// naming the guard that caught it ("zone" for loop tasks, "qt" for view code).
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace veltrakin::engine {

using ErrorHandler =
    std::function<void(std::exception_ptr error, const std::string& stack, const std::string& tag)>;

// Replaces the handler; returns the previous one. The default prints to stderr.
ErrorHandler setUncaughtErrorHandler(ErrorHandler handler);
// Hands an error to the handler. Never throws.
void reportUncaughtError(std::exception_ptr error, const std::string& tag,
                         const std::string& stack = {});

// The error's text form: what() for standard exceptions, else a fixed text.
std::string describeError(std::exception_ptr error);

// Runs fn; any exception goes to the route with the tag. Returns whether fn
// completed without throwing.
bool runGuarded(const std::string& tag, const std::function<void()>& fn);

inline constexpr const char* kZoneTag = "zone";
inline constexpr const char* kQtTag = "qt";

}  // namespace veltrakin::engine
