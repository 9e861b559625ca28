// The wordmark's style: the HUD title at 15 px, at weight 900 and letter
// spacing 2.5. "VELT" takes textPrimary, "RAKIN" the accent.
#pragma once

#include "app/theme.h"

namespace veltrakin::app {

inline TextStyle brandWordmarkStyle() {
    TextStyle style = AppType::hudTitle(15);
    style.weight = 900;
    style.letterSpacing = 2.5;
    return style;
}

}  // namespace veltrakin::app
