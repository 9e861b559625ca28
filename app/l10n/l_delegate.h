// The localisation delegate the root view lists first: it tells which locales
// the application speaks and hands out their variants.
#pragma once

#include <string>

#include "app/l10n/l.h"
#include "veltrakin/engine/async/future.h"

namespace veltrakin::app {

class LDelegate {
  public:
    // True exactly when the locale's language code is "de", "en", "es" or "fr".
    bool isSupported(const std::string& locale) const;
    // An already completed result holding lookupL of the locale.
    engine::Future<const L*> load(const std::string& locale) const;
    // The variants never change.
    bool shouldReload(const LDelegate& previous) const;
};

}  // namespace veltrakin::app
