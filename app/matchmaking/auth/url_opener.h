// Opens an address in the external browser (or the application its scheme
// names) and answers whether it did.
#pragma once

#include <string>

#include "ve/async/future.h"

namespace veltrakin::matchmaking {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual ve::Future<bool> open(const std::string& url) = 0;
};

}  // namespace veltrakin::matchmaking
