// Locale texts as the platform writes them ("fr", "fr-CA", "fr_CA.UTF-8",
// "zh-Hant-TW") and the language code that the application compares.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrakin::app {

// The application's languages, in this order.
inline constexpr std::array<std::string_view, 4> kSupportedLanguages = {"de", "en", "es", "fr"};

// The language subtag: everything before the first '-', '_', '.' or '@'.
std::string languageCodeOf(std::string_view locale);

// True when the locale's language code is one of the four.
bool isSupportedLanguage(std::string_view locale);

// The preferred locales: the chosen language alone when there is one,
// otherwise the system's preferred languages in the system's order.
std::vector<std::string> preferredLocales(const std::optional<std::string>& chosen,
                                          const std::vector<std::string>& systemLanguages);

// The first supported language whose code equals that of a preferred locale,
// trying each preferred locale in order; "en" when none matches.
std::string resolveLocale(const std::vector<std::string>& preferred);

}  // namespace veltrakin::app
