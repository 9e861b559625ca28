/*
 * Maps a locale to one of four process-wide language variants by its language code, and exposes
 * that lookup through the localisation delegate. lookupL keeps each variant in a function-local
 * static, so every locale of one language gets the same address. load wraps the lookup in an
 * already completed future, turning its ToolkitError into a failed future instead of a throw.
 */
#include "app/l10n/l.h"

#include "app/l10n/l_delegate.h"
#include "app/l10n/locale_codes.h"

namespace veltrakin::app {

const LDelegate L::delegate{};

const L& lookupL(const std::string& locale) {
    static const LDe de;
    static const LEn en;
    static const LEs es;
    static const LFr fr;
    // For example, "fr_CA.UTF-8" gives the code "fr" and so the LFr instance.
    const auto code = languageCodeOf(locale);
    if (code == "de") {
        return de;
    }
    if (code == "en") {
        return en;
    }
    if (code == "es") {
        return es;
    }
    if (code == "fr") {
        return fr;
    }
    // Reached for any other code, including "" from an empty locale.
    throw ToolkitError("L.delegate failed to load unsupported locale \"" + locale +
                       "\". This is likely a fault of the localisation generator; please "
                       "report it together with a sample application that shows it and the "
                       "localisation generator configuration that was used.");
}

bool LDelegate::isSupported(const std::string& locale) const {
    return isSupportedLanguage(locale);
}

engine::Future<const L*> LDelegate::load(const std::string& locale) const {
    try {
        return engine::makeReadyFuture<const L*>(&lookupL(locale));
    } catch (...) {
        return engine::makeErrorFuture<const L*>(std::current_exception());
    }
}

bool LDelegate::shouldReload(const LDelegate&) const {
    return false;
}

}  // namespace veltrakin::app
