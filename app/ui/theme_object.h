// The theme as QML sees it: one property per theme value, rebuilt from the
// current palette on every palette change and blended from the old values
// over 200 ms on the loop's clock; and the current palette's colours, which
// change at once (views read those while they build).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QObject>

#include "app/theme.h"
#include "app/util/engine_singleton.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::app {

class ThemeObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    // The current palette (AppColors).
    Q_PROPERTY(QString paletteKey READ paletteKey NOTIFY paletteChanged)
    Q_PROPERTY(QColor background READ background NOTIFY paletteChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY paletteChanged)
    Q_PROPERTY(QColor surfaceAlt READ surfaceAlt NOTIFY paletteChanged)
    Q_PROPERTY(QColor inputBg READ inputBg NOTIFY paletteChanged)
    Q_PROPERTY(QColor border READ border NOTIFY paletteChanged)
    Q_PROPERTY(QColor borderHi READ borderHi NOTIFY paletteChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY paletteChanged)
    Q_PROPERTY(QColor accentDim READ accentDim NOTIFY paletteChanged)
    Q_PROPERTY(QColor warn READ warn NOTIFY paletteChanged)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY paletteChanged)
    Q_PROPERTY(QColor textMuted READ textMuted NOTIFY paletteChanged)
    Q_PROPERTY(QColor textFaint READ textFaint NOTIFY paletteChanged)
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor violet READ violet CONSTANT)

    // The theme (buildTheme), animated.
    Q_PROPERTY(QColor primary READ primary NOTIFY themeChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY themeChanged)
    Q_PROPERTY(QColor schemeSurface READ schemeSurface NOTIFY themeChanged)
    Q_PROPERTY(QColor error READ error NOTIFY themeChanged)
    Q_PROPERTY(QColor scaffoldBackground READ scaffoldBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor divider READ divider NOTIFY themeChanged)
    Q_PROPERTY(QColor appBarBackground READ appBarBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor appBarForeground READ appBarForeground NOTIFY themeChanged)
    Q_PROPERTY(qreal appBarElevation READ appBarElevation NOTIFY themeChanged)
    Q_PROPERTY(QFont appBarTitleFont READ appBarTitleFont NOTIFY themeChanged)
    Q_PROPERTY(QColor appBarTitleColor READ appBarTitleColor NOTIFY themeChanged)
    Q_PROPERTY(QFont filledButtonLabelFont READ filledButtonLabelFont NOTIFY themeChanged)
    Q_PROPERTY(QColor bodyTextColor READ bodyTextColor NOTIFY themeChanged)
    Q_PROPERTY(QColor displayTextColor READ displayTextColor NOTIFY themeChanged)
    Q_PROPERTY(bool inputDense READ inputDense NOTIFY themeChanged)
    Q_PROPERTY(QColor inputFill READ inputFill NOTIFY themeChanged)
    Q_PROPERTY(qreal inputBorderRadius READ inputBorderRadius NOTIFY themeChanged)
    Q_PROPERTY(qreal inputBorderWidth READ inputBorderWidth NOTIFY themeChanged)
    Q_PROPERTY(QColor inputBorderColor READ inputBorderColor NOTIFY themeChanged)
    Q_PROPERTY(QColor inputEnabledBorderColor READ inputEnabledBorderColor NOTIFY themeChanged)
    Q_PROPERTY(QColor inputFocusedBorderColor READ inputFocusedBorderColor NOTIFY themeChanged)

    // The wordmark's font (its colours are textPrimary and accent).
    Q_PROPERTY(QFont wordmarkFont READ wordmarkFont CONSTANT)

  public:
    static constexpr engine::Scheduler::Duration kChangeDuration{200};
    static constexpr engine::Scheduler::Duration kFrame{16};

    // Never default-built: QML would build a second theme instead of asking
    // create() for the root view's.
    explicit ThemeObject(QObject* parent);
    // The root view's theme, attached to its engine.
    static ThemeObject* create(QQmlEngine* qml, QJSEngine* js) {
        return EngineSingleton<ThemeObject>::create(qml, js);
    }
    ~ThemeObject() override;

    // Reads the current palette again: its colours change at once, the theme
    // values blend over kChangeDuration.
    void refresh();
    const ThemeData& themeData() const { return shown_; }
    bool animating() const { return timer_ != 0; }

    // The text styles of AppType, as fonts.
    Q_INVOKABLE QFont hudTitle(qreal size) const;
    Q_INVOKABLE QFont hudTag(qreal size) const;
    Q_INVOKABLE QFont dataFont(qreal size = 11, int weight = 400) const;

    QString paletteKey() const;
    QColor background() const;
    QColor surface() const;
    QColor surfaceAlt() const;
    QColor inputBg() const;
    QColor border() const;
    QColor borderHi() const;
    QColor accent() const;
    QColor accentDim() const;
    QColor warn() const;
    QColor textPrimary() const;
    QColor textMuted() const;
    QColor textFaint() const;
    QColor success() const;
    QColor danger() const;
    QColor violet() const;

    QColor primary() const;
    QColor secondary() const;
    QColor schemeSurface() const;
    QColor error() const;
    QColor scaffoldBackground() const;
    QColor divider() const;
    QColor appBarBackground() const;
    QColor appBarForeground() const;
    qreal appBarElevation() const;
    QFont appBarTitleFont() const;
    QColor appBarTitleColor() const;
    QFont filledButtonLabelFont() const;
    QColor bodyTextColor() const;
    QColor displayTextColor() const;
    bool inputDense() const;
    QColor inputFill() const;
    qreal inputBorderRadius() const;
    qreal inputBorderWidth() const;
    QColor inputBorderColor() const;
    QColor inputEnabledBorderColor() const;
    QColor inputFocusedBorderColor() const;
    QFont wordmarkFont() const;

  signals:
    void paletteChanged();
    void themeChanged();

  private:
    void tick();
    void stopTimer();

    ThemeData from_;
    ThemeData target_;
    ThemeData shown_;
    engine::Scheduler::Clock::time_point started_;
    engine::Scheduler::TimerId timer_ = 0;
};

}  // namespace veltrakin::app
