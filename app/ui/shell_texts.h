// The texts of the app shell and its two pickers.
#pragma once

#include <string>

#include "app/l10n/l.h"

namespace veltrakin::app {

struct ShellTexts {
    std::string chooseTheme;     // palette button tooltip, palette picker title
    std::string chooseLanguage;  // language button tooltip, language picker title
    std::string systemRow;       // language picker: follow the system
};

ShellTexts shellTexts(const L& l);

}  // namespace veltrakin::app
