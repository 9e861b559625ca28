// Collects what reaches the uncaught-error route during a test.
#pragma once

#include <string>
#include <vector>

#include "ve/async/error_route.h"

namespace ve::testing {

// Swaps in a handler that records each uncaught error's tag and description, and puts back the
// previous handler on destruction. The handler captures this, so copying is deleted, which also
// leaves the class without implicit moves.
class RouteCapture {
  public:
    struct Entry {
        std::string tag;
        std::string text;
    };
    RouteCapture() {
        previous_ = setUncaughtErrorHandler(
            [this](std::exception_ptr e, const std::string&, const std::string& tag) {
                entries.push_back({tag, describeError(e)});
            });
    }
    ~RouteCapture() { setUncaughtErrorHandler(previous_); }
    RouteCapture(const RouteCapture&) = delete;
    RouteCapture& operator=(const RouteCapture&) = delete;

    std::vector<Entry> entries;

  private:
    ErrorHandler previous_;
};

}  // namespace ve::testing
