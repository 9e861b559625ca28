/*
 * Writes each uncaught error as "[tag] uncaught error: text" plus its stack to the standard
 * output, then to the diagnostic log under "error:tag". installReportingRoute makes this the
 * engine's handler.
 */
#include "app/startup/report_error.h"

#include <cstdio>

#include "app/diagnostics/diag_log.h"
#include "veltrakin/engine/async/error_route.h"

namespace veltrakin::app {

void _reportError(std::exception_ptr error, const std::string& stack, const std::string& tag) {
    // The catch-all also covers a failure while building the strings or writing the log.
    try {
        const std::string text = engine::describeError(error);
        const std::string printed = "[" + tag + "] uncaught error: " + text + "\n" + stack + "\n";
        std::fwrite(printed.data(), 1, printed.size(), stdout);
        std::fflush(stdout);
        DiagLog::log("error:" + tag, text);
    } catch (...) {
        // Reporting must never fail its caller.
    }
}

void installReportingRoute() {
    engine::setUncaughtErrorHandler(_reportError);
}

}  // namespace veltrakin::app
