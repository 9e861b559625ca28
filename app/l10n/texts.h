// A text in the application's four languages, and the choice by variant:
// French for LFr, Spanish for LEs, English for LEn, German otherwise.
#pragma once

#include <string>

#include "app/l10n/l.h"

namespace veltrakin::app {

struct Texts4 {
    std::string en;
    std::string de;
    std::string fr;
    std::string es;
};

const std::string& pickText(const L& l, const Texts4& texts);

}  // namespace veltrakin::app
