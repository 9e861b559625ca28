// Collects what reaches the uncaught-error route during a test.
#pragma once

#include <string>
#include <vector>

#include "veltrakin/engine/async/error_route.h"

namespace veltrakin::testing {

// Installs its own uncaught-error handler for its lifetime and restores the previous one when
// destroyed, so captures must be destroyed in the reverse order of their creation.
class RouteCapture {
  public:
    struct Entry {
        std::string tag;
        std::string text;
    };
    RouteCapture() {
        previous_ = engine::setUncaughtErrorHandler(
            [this](std::exception_ptr e, const std::string&, const std::string& tag) {
                // Keeps the tag and the error's description; the middle argument is ignored.
                entries.push_back({tag, engine::describeError(e)});
            });
    }
    ~RouteCapture() { engine::setUncaughtErrorHandler(previous_); }
    // Copying is deleted because the handler holds this object's address.
    RouteCapture(const RouteCapture&) = delete;
    RouteCapture& operator=(const RouteCapture&) = delete;

    std::vector<Entry> entries;

  private:
    engine::ErrorHandler previous_;
};

}  // namespace veltrakin::testing
