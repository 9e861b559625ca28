// What the app shell's QML binds to: its texts in the language of the scope,
// the contents of the two pickers as they are when a picker opens, and the
// picks, which go to the controllers without waiting for them.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace ve {

class LocaleController;
class LocaleScope;
class ThemeController;

class AppShellModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString chooseThemeText READ chooseThemeText NOTIFY textsChanged)
    Q_PROPERTY(QString chooseLanguageText READ chooseLanguageText NOTIFY textsChanged)

  public:
    static constexpr const char* kContextProperty = "shell";

    AppShellModel(LocaleScope& scope, LocaleController& locales, ThemeController& themes,
                  QObject* parent = nullptr);

    QString chooseThemeText() const;
    QString chooseLanguageText() const;

    // {title, rows: [{name, label, code, ticked}]}; code "" is the system row.
    Q_INVOKABLE QVariantMap languagePicker() const;
    // {title, rows: [{name, key, label, swatch, ring, ticked}]}.
    Q_INVOKABLE QVariantMap palettePicker() const;
    // "" follows the system.
    Q_INVOKABLE void pickLanguage(const QString& code);
    Q_INVOKABLE void pickPalette(const QString& key);

  signals:
    void textsChanged();

  private:
    LocaleScope& scope_;
    LocaleController& locales_;
    ThemeController& themes_;
};

}  // namespace ve
