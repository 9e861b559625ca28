// Ad consent. No consent form exists on this platform: privacy options are
// never required, and asking to show them only prints why nothing showed.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "veltrakin/engine/async/future.h"

namespace veltrakin::app {

// The ads-consent interface of the platform.
class ConsentForms {
  public:
    virtual ~ConsentForms() = default;
    // Shows the privacy-options form; completes with the form error's message
    // when the form reports one.
    virtual engine::Future<std::optional<std::string>> showPrivacyOptionsForm() = 0;
};

// What this platform has: no consent service; asking throws.
ConsentForms& platformConsentForms();

class ConsentManager {
  public:
    static engine::Future<bool> privacyOptionsRequired();
    // Never fails: a form error or a failure to ask is printed to `out`.
    static engine::Future<void> showPrivacyOptions(ConsentForms* forms = &platformConsentForms(),
                                                   std::ostream* out = nullptr);
};

}  // namespace veltrakin::app
