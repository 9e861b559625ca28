/*
 * Keeps the language choice in memory and mirrors it to Preferences under one key.
 */
#include "app/locale_controller.h"

namespace veltrakin::app {

LocaleController::LocaleController(std::shared_ptr<Preferences> preferences,
                                   std::optional<std::string> locale)
    : preferences_(std::move(preferences)), locale_(std::move(locale)) {}

engine::Future<void> LocaleController::load() {
    const std::optional<std::string> stored = co_await preferences_->getString(kPreferenceKey);
    // An empty stored string counts as no choice, the same as a missing key.
    if (stored && !stored->empty()) {
        locale_ = *stored;
    } else {
        locale_.reset();
    }
    notifyListeners();
}

engine::Future<void> LocaleController::setLocale(std::optional<std::string> languageCode) {
    locale_ = std::move(languageCode);
    // A store that then fails only fails the returned future; the new choice stays applied.
    notifyListeners();
    if (locale_) {
        co_await preferences_->setString(kPreferenceKey, *locale_);
    } else {
        co_await preferences_->remove(kPreferenceKey);
    }
}

}  // namespace veltrakin::app
