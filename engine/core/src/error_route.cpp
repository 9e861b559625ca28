/*
 * Sends uncaught errors to one process-wide handler that by default prints a tagged line to
 * stderr; runGuarded wraps a call so any exception takes that route and the caller only sees
 * false.
 */
#include "veltrakin/engine/async/error_route.h"

#include <cstdio>

namespace veltrakin::engine {

namespace {

void printToStderr(std::exception_ptr error, const std::string& stack, const std::string& tag) {
    std::fprintf(stderr, "[%s] uncaught error: %s\n%s\n", tag.c_str(), describeError(error).c_str(),
                 stack.c_str());
}

ErrorHandler& handler() {
    // A function-local static, so the default exists on first use whatever the static
    // initialization order.
    static ErrorHandler h = printToStderr;
    return h;
}

}  // namespace

ErrorHandler setUncaughtErrorHandler(ErrorHandler next) {
    ErrorHandler previous = std::move(handler());
    // An empty handler restores the stderr printer, so handler() never holds an empty function.
    handler() = next ? std::move(next) : ErrorHandler(printToStderr);
    return previous;
}

void reportUncaughtError(std::exception_ptr error, const std::string& tag,
                         const std::string& stack) {
    try {
        handler()(error, stack, tag);
    } catch (...) {
        try {
            printToStderr(error, stack, tag);
        } catch (...) {
        }
    }
}

std::string describeError(std::exception_ptr error) {
    if (!error) {
        return "null error";
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (const std::string& s) {
        return s;
    } catch (const char* s) {
        return s;
    } catch (...) {
        return "unknown error";
    }
}

bool runGuarded(const std::string& tag, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (...) {
        reportUncaughtError(std::current_exception(), tag);
        return false;
    }
}

}  // namespace veltrakin::engine
