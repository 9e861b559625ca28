// The application's one dark look: the three palettes, the process-wide
// current palette, the text styles and the theme derived from the palette.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace veltrakin::app {

// 32-bit ARGB.
using Argb = std::uint32_t;

struct AppPalette {
    std::string key;
    std::string name;
    Argb background;
    Argb surface;
    Argb surfaceAlt;
    Argb inputBg;
    Argb border;
    Argb borderHi;
    Argb accent;
    Argb violet;
    Argb accentDim;
    Argb success;
    Argb warn;
    Argb danger;
    Argb textPrimary;
    Argb textMuted;
    Argb textFaint;
};

extern const AppPalette kCinderVale;
extern const AppPalette kBlack;
extern const AppPalette kDriftmark;

// In list order, which is also the order of the palette picker.
extern const std::array<const AppPalette*, 3> palettes;

// The first palette whose key equals the given one exactly; Cinder Vale otherwise.
const AppPalette& paletteByKey(const std::string& key);

// The current palette of the process (Cinder Vale at start). Only the theme
// controller and the start-up's fallback replace it.
class AppColors {
  public:
    static const AppPalette& current();
    static void setCurrent(const AppPalette& palette);

    static Argb background() { return current().background; }
    static Argb surface() { return current().surface; }
    static Argb surfaceAlt() { return current().surfaceAlt; }
    static Argb inputBg() { return current().inputBg; }
    static Argb border() { return current().border; }
    static Argb borderHi() { return current().borderHi; }
    static Argb accent() { return current().accent; }
    static Argb accentDim() { return current().accentDim; }
    static Argb warn() { return current().warn; }
    static Argb textPrimary() { return current().textPrimary; }
    static Argb textMuted() { return current().textMuted; }
    static Argb textFaint() { return current().textFaint; }

    // The same in every palette.
    static constexpr Argb success = 0xFF10B981;
    static constexpr Argb danger = 0xFFEF4444;
    static constexpr Argb violet = 0xFF8B5CF6;
};

// A text style; a colour left out inherits the colour of its surroundings.
struct TextStyle {
    std::string family;
    int weight = 400;
    std::optional<double> letterSpacing;
    double size = 14;
    std::optional<Argb> color;

    bool operator==(const TextStyle&) const = default;
};

struct AppType {
    static TextStyle hudTitle(double size, std::optional<Argb> color = std::nullopt);
    static TextStyle hudTag(double size, std::optional<Argb> color = std::nullopt);
    static TextStyle data(Argb color, double fontSize = 11, int weight = 400);
};

// The values of the theme the views bind to.
struct ThemeData {
    // Colour scheme (dark).
    Argb primary;
    Argb secondary;
    Argb schemeSurface;
    Argb error;
    // Page background and dividers.
    Argb scaffoldBackground;
    Argb divider;
    // App bar.
    Argb appBarBackground;
    Argb appBarForeground;
    double appBarElevation;
    TextStyle appBarTitle;
    // Filled buttons.
    TextStyle filledButtonLabel;
    // Text theme.
    Argb bodyText;
    Argb displayText;
    // Text fields.
    bool inputDense;
    Argb inputFill;
    double inputBorderRadius;
    double inputBorderWidth;
    Argb inputBorder;
    Argb inputEnabledBorder;
    Argb inputFocusedBorder;

    bool operator==(const ThemeData&) const = default;
};

// The theme of the current palette at the moment of the call.
ThemeData buildTheme();

// Linear blend of two colours, t in [0, 1].
Argb lerpColor(Argb from, Argb to, double t);
// Blends every colour; the other values are those of `to`.
ThemeData lerpTheme(const ThemeData& from, const ThemeData& to, double t);

}  // namespace veltrakin::app
