// The rows of the language picker: follow the system, then the four
// languages in the picker's order, and which row carries the tick.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/l10n/l.h"

namespace veltrakin::app {

struct LanguageRow {
    std::optional<std::string> code;  // none: follow the system
    std::string label;
    bool ticked = false;
};

// `chosen` is the controller's choice; a choice outside the four ticks no row.
std::vector<LanguageRow> languageRows(const L& l, const std::optional<std::string>& chosen);

}  // namespace veltrakin::app
