/*
 * Defines the three palettes, a lookup by key, the process-wide current palette, the text style
 * factories, and the theme built from a palette and blended between two themes. buildTheme reads
 * the current palette at call time, so it must be called again after setCurrent to reflect the
 * change. lerpTheme and lerpColor then interpolate between two such themes channel by channel.
 */
#include "app/theme.h"

#include <algorithm>
#include <cmath>

namespace veltrakin::app {

const AppPalette kCinderVale{"cv",       "Cinder Vale", 0xFF0A0704, 0xFF16100A, 0xFF100C07,
                             0xFF0D0906, 0xFF2A1C0F,    0xFF3F2A14, 0xFFFF6920, 0xFF8B5CF6,
                             0xFF2A1A0E, 0xFF10B981,    0xFFF59E0B, 0xFFEF4444, 0xFFF0E4D0,
                             0xFF9A8060, 0xFFA6723F};
const AppPalette kBlack{"bh",       "Black",    0xFF07080A, 0xFF111318, 0xFF0C0E12, 0xFF090B0F,
                        0xFF1E2030, 0xFF2E3348, 0xFFD4AA3C, 0xFF8B5CF6, 0xFF221E12, 0xFF10B981,
                        0xFFD4AA3C, 0xFFEF4444, 0xFFE8E0CC, 0xFF8A8070, 0xFF8B7C60};
const AppPalette kDriftmark{"dm",       "Driftmark", 0xFF0D1117, 0xFF1A2233, 0xFF111827, 0xFF0B0F1A,
                            0xFF1E2D40, 0xFF2A3F58,  0xFF00C8D4, 0xFF8B5CF6, 0xFF16323D, 0xFF10B981,
                            0xFFF59E0B, 0xFFEF4444,  0xFFE2E8F0, 0xFF7A96B0, 0xFF638DBB};

const std::array<const AppPalette*, 3> palettes = {&kCinderVale, &kBlack, &kDriftmark};

const AppPalette& paletteByKey(const std::string& key) {
    for (const auto* palette : palettes) {
        if (palette->key == key) {
            return *palette;
        }
    }
    return kCinderVale;
}

namespace {
// Holds the address passed to setCurrent, so that palette must outlive every later current() call.
const AppPalette* currentPalette = &kCinderVale;
}

const AppPalette& AppColors::current() {
    return *currentPalette;
}

void AppColors::setCurrent(const AppPalette& palette) {
    currentPalette = &palette;
}

TextStyle AppType::hudTitle(double size, std::optional<Argb> color) {
    // Fields in order: family, weight, letter spacing, size, colour; hudTitle uses spacing 1.2 and
    // hudTag 0.8.
    return TextStyle{"Orbitron", 700, 1.2, size, color};
}

TextStyle AppType::hudTag(double size, std::optional<Argb> color) {
    return TextStyle{"Orbitron", 700, 0.8, size, color};
}

TextStyle AppType::data(Argb color, double fontSize, int weight) {
    return TextStyle{"JetBrainsMono", weight, std::nullopt, fontSize, color};
}

ThemeData buildTheme() {
    const AppPalette& p = AppColors::current();
    ThemeData t{};
    t.primary = p.accent;
    t.secondary = p.success;
    t.schemeSurface = p.surface;
    t.error = p.danger;
    t.scaffoldBackground = p.background;
    t.divider = p.border;
    t.appBarBackground = p.surface;
    t.appBarForeground = p.textPrimary;
    t.appBarElevation = 0;
    t.appBarTitle = AppType::hudTitle(16, p.textPrimary);
    t.filledButtonLabel = AppType::hudTag(12.5);
    t.bodyText = p.textPrimary;
    t.displayText = p.textPrimary;
    t.inputDense = true;
    t.inputFill = p.inputBg;
    t.inputBorderRadius = 8;
    t.inputBorderWidth = 1;
    t.inputBorder = p.border;
    t.inputEnabledBorder = p.border;
    t.inputFocusedBorder = p.accent;
    return t;
}

Argb lerpColor(Argb from, Argb to, double t) {
    // A t outside [0, 1] is clamped, so t = 1.5 yields `to` exactly.
    t = std::clamp(t, 0.0, 1.0);
    Argb out = 0;
    // Blends each 8-bit channel separately, alpha included, from bit 0 up to bit 24; e.g. 0x00 to
    // 0xFF at t = 0.5 gives 127.5, which lround rounds to 128 (0x80).
    for (int shift = 0; shift < 32; shift += 8) {
        const double a = (from >> shift) & 0xFF;
        const double b = (to >> shift) & 0xFF;
        const auto channel = static_cast<Argb>(std::lround(a + (b - a) * t));
        // The mask keeps the rounded value within one byte before it is shifted into place.
        out |= (channel & 0xFF) << shift;
    }
    return out;
}

ThemeData lerpTheme(const ThemeData& from, const ThemeData& to, double t) {
    // Starting from a copy of `to` gives every field that isn't blended below (elevation, radius,
    // width, density, the button label) the target's value.
    ThemeData out = to;
    const auto blend = [t](Argb a, Argb b) { return lerpColor(a, b, t); };
    out.primary = blend(from.primary, to.primary);
    out.secondary = blend(from.secondary, to.secondary);
    out.schemeSurface = blend(from.schemeSurface, to.schemeSurface);
    out.error = blend(from.error, to.error);
    out.scaffoldBackground = blend(from.scaffoldBackground, to.scaffoldBackground);
    out.divider = blend(from.divider, to.divider);
    out.appBarBackground = blend(from.appBarBackground, to.appBarBackground);
    out.appBarForeground = blend(from.appBarForeground, to.appBarForeground);
    // The title colour is blended only when both sides have one; otherwise `to`'s optional is kept
    // as it is.
    if (from.appBarTitle.color && to.appBarTitle.color) {
        out.appBarTitle.color = blend(*from.appBarTitle.color, *to.appBarTitle.color);
    }
    out.bodyText = blend(from.bodyText, to.bodyText);
    out.displayText = blend(from.displayText, to.displayText);
    out.inputFill = blend(from.inputFill, to.inputFill);
    out.inputBorder = blend(from.inputBorder, to.inputBorder);
    out.inputEnabledBorder = blend(from.inputEnabledBorder, to.inputEnabledBorder);
    out.inputFocusedBorder = blend(from.inputFocusedBorder, to.inputFocusedBorder);
    return out;
}

}  // namespace veltrakin::app
