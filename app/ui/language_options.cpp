/*
 * Builds the five rows on each call; the optional comparison ticks the system row for no choice,
 * and no row at all for a code outside the four, such as "it".
 */
#include "app/ui/language_options.h"

#include "app/ui/shell_texts.h"

namespace veltrakin::app {

std::vector<LanguageRow> languageRows(const L& l, const std::optional<std::string>& chosen) {
    std::vector<LanguageRow> rows = {
        {std::nullopt, shellTexts(l).systemRow},
        {"fr", "Français"},
        {"en", "English"},
        {"de", "Deutsch"},
        {"es", "Español"},
    };
    for (auto& row : rows) {
        row.ticked = row.code == chosen;
    }
    return rows;
}

}  // namespace veltrakin::app
