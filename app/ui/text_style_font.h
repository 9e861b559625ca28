// A text style as the font Qt Quick draws with.
#pragma once

#include <QColor>
#include <QFont>

#include "app/theme.h"

namespace veltrakin::app {

QColor toQColor(Argb argb);

// Sizes are logical pixels; a fractional size goes through the point size at
// the 96 dpi that logical pixels stand for.
QFont toQFont(const TextStyle& style);

}  // namespace veltrakin::app
