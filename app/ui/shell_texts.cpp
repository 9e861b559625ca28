/*
 * Chooses each shell text for the language of l from four translations, listed in English, German,
 * French and Spanish order.
 */
#include "app/ui/shell_texts.h"

#include "app/l10n/texts.h"

namespace veltrakin::app {

ShellTexts shellTexts(const L& l) {
    return ShellTexts{
        pickText(l, {"Choose theme", "Thema wählen", "Choisir le thème", "Elegir tema"}),
        pickText(l, {"Choose language", "Sprache wählen", "Choisir la langue", "Elegir idioma"}),
        pickText(l, {"System (device)", "System (Gerät)", "Système (téléphone)",
                     "Sistema (dispositivo)"}),
    };
}

}  // namespace veltrakin::app
