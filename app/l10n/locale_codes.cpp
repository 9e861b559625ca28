/*
 * Splits locale texts into their language code and matches them against the four supported
 * languages. preferredLocales and resolveLocale together pick the application's language: a chosen
 * language overrides the system list, and "en" is the fallback.
 */
#include "app/l10n/locale_codes.h"

#include <algorithm>

namespace veltrakin::app {

std::string languageCodeOf(std::string_view locale) {
    // With no separator this is npos and substr keeps the whole text: "zh-Hant-TW" gives "zh",
    // "fr_CA.UTF-8" gives "fr", and "de" stays "de".
    const auto end = locale.find_first_of("-_.@");
    return std::string(locale.substr(0, end));
}

bool isSupportedLanguage(std::string_view locale) {
    const auto code = languageCodeOf(locale);
    return std::find(kSupportedLanguages.begin(), kSupportedLanguages.end(), code) !=
           kSupportedLanguages.end();
}

std::vector<std::string> preferredLocales(const std::optional<std::string>& chosen,
                                          const std::vector<std::string>& systemLanguages) {
    // A chosen language replaces the system list entirely, so an unsupported choice resolves to
    // "en" without looking at the system languages.
    if (chosen) {
        return {*chosen};
    }
    return systemLanguages;
}

std::string resolveLocale(const std::vector<std::string>& preferred) {
    // The outer loop is the preference order, so ["it", "es-MX", "fr"] resolves to "es".
    for (const auto& locale : preferred) {
        const auto code = languageCodeOf(locale);
        for (const auto supported : kSupportedLanguages) {
            if (code == supported) {
                return std::string(supported);
            }
        }
    }
    return "en";
}

}  // namespace veltrakin::app
