// Opens an address in the external browser (or the application its scheme
// names) and answers whether it did.
#pragma once

#include <string>

#include "veltrakin/engine/async/future.h"

namespace veltrakin::matchmaking {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual engine::Future<bool> open(const std::string& url) = 0;
};

// Opens nothing and says so: stands in where no opener was given (a window
// before the composition root gives one, a test without browser flows).
class RefusingUrlOpener : public UrlOpener {
  public:
    engine::Future<bool> open(const std::string&) override {
        return engine::makeReadyFuture(false);
    }
};

}  // namespace veltrakin::matchmaking
