// The single reporting routine of uncaught errors: printed to the standard
// output with its stack trace, and written to the diagnostic log under
// "error:" followed by the tag of the guard that caught it.
#pragma once

#include <exception>
#include <string>

namespace veltrakin::app {

// Never throws.
void _reportError(std::exception_ptr error, const std::string& stack, const std::string& tag);

// Makes _reportError the handler of the uncaught-error route, so every error
// that escapes a loop task ("zone") or view code ("qt") reaches it.
void installReportingRoute();

}  // namespace veltrakin::app
