// Holds the player's language choice (a language code, or none to follow the
// system) under "ui_locale". A pick applies and notifies at once; the store
// follows.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/preferences.h"
#include "veltrakin/engine/async/change_notifier.h"
#include "veltrakin/engine/async/future.h"

namespace veltrakin::app {

class LocaleController : public engine::ChangeNotifier {
  public:
    static constexpr const char* kPreferenceKey = "ui_locale";

    explicit LocaleController(std::shared_ptr<Preferences> preferences,
                              std::optional<std::string> locale = std::nullopt);

    // The chosen language code; none follows the system.
    const std::optional<std::string>& locale() const { return locale_; }

    // Reads the stored choice; absent or empty means none. A failing store
    // fails the future and leaves the choice unchanged.
    engine::Future<void> load();
    // Applies the choice, then stores it (none removes the preference).
    engine::Future<void> setLocale(std::optional<std::string> languageCode);

  private:
    std::shared_ptr<Preferences> preferences_;
    std::optional<std::string> locale_;
};

}  // namespace veltrakin::app
