// Collects what reaches the uncaught-error route during a test.
#pragma once

#include <string>
#include <vector>

#include "ve/async/error_route.h"

namespace veltrakin::testing {

class RouteCapture {
  public:
    struct Entry {
        std::string tag;
        std::string text;
    };
    RouteCapture() {
        previous_ = ve::setUncaughtErrorHandler(
            [this](std::exception_ptr e, const std::string&, const std::string& tag) {
                entries.push_back({tag, ve::describeError(e)});
            });
    }
    ~RouteCapture() { ve::setUncaughtErrorHandler(previous_); }
    RouteCapture(const RouteCapture&) = delete;
    RouteCapture& operator=(const RouteCapture&) = delete;

    std::vector<Entry> entries;

  private:
    ve::ErrorHandler previous_;
};

}  // namespace veltrakin::testing
