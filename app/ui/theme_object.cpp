/*
 * Serves the palette and the theme to QML and animates theme changes. Palette getters read
 * AppColors on each call, so their values change as soon as paletteChanged fires; theme getters
 * read shown_, which tick() moves from from_ toward target_. refresh() emits paletteChanged,
 * rebuilds the theme and, if it differs from target_, starts a blend from what is shown now, with
 * tick() rescheduling itself on the engine scheduler until kChangeDuration has passed. Each tick
 * emits themeChanged.
 */
#include "app/ui/theme_object.h"

#include <algorithm>

#include "app/ui/brand_wordmark_style.h"
#include "app/ui/text_style_font.h"
#include "veltrakin/engine/async/error_route.h"

namespace veltrakin::app {

ThemeObject::ThemeObject(QObject* parent)
    : QObject(parent), from_(buildTheme()), target_(from_), shown_(from_) {}

ThemeObject::~ThemeObject() {
    stopTimer();
}

void ThemeObject::stopTimer() {
    // The timer is cancelled only when a scheduler is current on this thread; timer_ is reset
    // either way, so animating() then reports false.
    if (timer_ != 0 && engine::Scheduler::hasCurrent()) {
        engine::Scheduler::current().cancelTimer(timer_);
    }
    timer_ = 0;
}

void ThemeObject::refresh() {
    // Emitted first and on every call, even when the rebuilt theme is unchanged.
    emit paletteChanged();
    const ThemeData next = buildTheme();
    // Compared with target_, not shown_: a refresh during a blend that yields the same target
    // leaves that blend running.
    if (next == target_) {
        return;
    }
    stopTimer();
    // Starting from shown_ lets an interrupted blend carry on from the colours on screen instead
    // of jumping.
    from_ = shown_;
    target_ = next;
    started_ = engine::Scheduler::current().now();
    // Calling tick() now shows the first frame (t = 0, shown_ equal to from_) at once and
    // schedules the next.
    tick();
}

void ThemeObject::tick() {
    // Cleared first because the timer that led here has already fired.
    timer_ = 0;
    const auto elapsed = engine::Scheduler::current().now() - started_;
    // The fraction of the change that has passed, e.g. 50 ms of 200 ms gives 0.25.
    const double t =
        std::chrono::duration<double>(elapsed) / std::chrono::duration<double>(kChangeDuration);
    if (t >= 1.0) {
        shown_ = target_;
    } else {
        shown_ = lerpTheme(from_, target_, t);
        // The last frame falls exactly at the end of the change.
        const auto remaining =
            std::chrono::ceil<engine::Scheduler::Duration>(kChangeDuration - elapsed);
        // Waits one frame or the time left, whichever is shorter, e.g. at 190 ms the wait is 10
        // ms, so the next tick lands at 200 ms with t = 1.0; rounding the remainder up keeps that
        // wait from ending short.
        timer_ = engine::Scheduler::current().startTimer(std::min(kFrame, remaining), [this] {
            engine::runGuarded(engine::kQtTag, [this] { tick(); });
        });
    }
    // Emitted on every frame, the final one included.
    emit themeChanged();
}

QFont ThemeObject::hudTitle(qreal size) const {
    return toQFont(AppType::hudTitle(size));
}
QFont ThemeObject::hudTag(qreal size) const {
    return toQFont(AppType::hudTag(size));
}
QFont ThemeObject::dataFont(qreal size, int weight) const {
    // The text colour given here has no effect on the result, since a QFont holds no colour.
    return toQFont(AppType::data(AppColors::textPrimary(), size, weight));
}

QString ThemeObject::paletteKey() const {
    return QString::fromStdString(AppColors::current().key);
}
QColor ThemeObject::background() const {
    return toQColor(AppColors::background());
}
QColor ThemeObject::surface() const {
    return toQColor(AppColors::surface());
}
QColor ThemeObject::surfaceAlt() const {
    return toQColor(AppColors::surfaceAlt());
}
QColor ThemeObject::inputBg() const {
    return toQColor(AppColors::inputBg());
}
QColor ThemeObject::border() const {
    return toQColor(AppColors::border());
}
QColor ThemeObject::borderHi() const {
    return toQColor(AppColors::borderHi());
}
QColor ThemeObject::accent() const {
    return toQColor(AppColors::accent());
}
QColor ThemeObject::accentDim() const {
    return toQColor(AppColors::accentDim());
}
QColor ThemeObject::warn() const {
    return toQColor(AppColors::warn());
}
QColor ThemeObject::textPrimary() const {
    return toQColor(AppColors::textPrimary());
}
QColor ThemeObject::textMuted() const {
    return toQColor(AppColors::textMuted());
}
QColor ThemeObject::textFaint() const {
    return toQColor(AppColors::textFaint());
}
QColor ThemeObject::success() const {
    // These three are plain values rather than palette lookups, which is why their properties are
    // CONSTANT.
    return toQColor(AppColors::success);
}
QColor ThemeObject::danger() const {
    return toQColor(AppColors::danger);
}
QColor ThemeObject::violet() const {
    return toQColor(AppColors::violet);
}

QColor ThemeObject::primary() const {
    return toQColor(shown_.primary);
}
QColor ThemeObject::secondary() const {
    return toQColor(shown_.secondary);
}
QColor ThemeObject::schemeSurface() const {
    return toQColor(shown_.schemeSurface);
}
QColor ThemeObject::error() const {
    return toQColor(shown_.error);
}
QColor ThemeObject::scaffoldBackground() const {
    return toQColor(shown_.scaffoldBackground);
}
QColor ThemeObject::divider() const {
    return toQColor(shown_.divider);
}
QColor ThemeObject::appBarBackground() const {
    return toQColor(shown_.appBarBackground);
}
QColor ThemeObject::appBarForeground() const {
    return toQColor(shown_.appBarForeground);
}
qreal ThemeObject::appBarElevation() const {
    return shown_.appBarElevation;
}
QFont ThemeObject::appBarTitleFont() const {
    return toQFont(shown_.appBarTitle);
}
QColor ThemeObject::appBarTitleColor() const {
    // The title style's own colour when it has one, otherwise the app bar's foreground.
    return toQColor(shown_.appBarTitle.color.value_or(shown_.appBarForeground));
}
QFont ThemeObject::filledButtonLabelFont() const {
    return toQFont(shown_.filledButtonLabel);
}
QColor ThemeObject::bodyTextColor() const {
    return toQColor(shown_.bodyText);
}
QColor ThemeObject::displayTextColor() const {
    return toQColor(shown_.displayText);
}
bool ThemeObject::inputDense() const {
    return shown_.inputDense;
}
QColor ThemeObject::inputFill() const {
    return toQColor(shown_.inputFill);
}
qreal ThemeObject::inputBorderRadius() const {
    return shown_.inputBorderRadius;
}
qreal ThemeObject::inputBorderWidth() const {
    return shown_.inputBorderWidth;
}
QColor ThemeObject::inputBorderColor() const {
    return toQColor(shown_.inputBorder);
}
QColor ThemeObject::inputEnabledBorderColor() const {
    return toQColor(shown_.inputEnabledBorder);
}
QColor ThemeObject::inputFocusedBorderColor() const {
    return toQColor(shown_.inputFocusedBorder);
}

QFont ThemeObject::wordmarkFont() const {
    return toQFont(brandWordmarkStyle());
}

}  // namespace veltrakin::app
