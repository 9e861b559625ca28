/*
 * Converts theme colours and text styles into the QColor and QFont that Qt Quick draws with.
 */
#include "app/ui/text_style_font.h"

#include <cmath>

namespace veltrakin::app {

QColor toQColor(Argb argb) {
    return QColor::fromRgba(argb);
}

QFont toQFont(const TextStyle& style) {
    QFont font(QString::fromStdString(style.family));
    font.setWeight(static_cast<QFont::Weight>(style.weight));
    if (style.letterSpacing) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, *style.letterSpacing);
    }
    // Whole sizes become integer pixel sizes; a fractional size such as 13.5 becomes 13.5 * 72 /
    // 96 = 10.125 points.
    if (std::floor(style.size) == style.size) {
        font.setPixelSize(static_cast<int>(style.size));
    } else {
        font.setPointSizeF(style.size * 72.0 / 96.0);
    }
    return font;
}

}  // namespace veltrakin::app
