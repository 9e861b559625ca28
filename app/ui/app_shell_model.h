// What the app shell's QML binds to: its texts in the language of the scope,
// the contents of the two pickers as they are when a picker opens, and the
// picks, which go to the controllers without waiting for them.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>

#include "app/util/engine_singleton.h"
#include "veltrakin/engine/async/change_notifier.h"

namespace veltrakin::trade {
class AppState;
}

namespace veltrakin::app {

class LocaleController;
class LocaleScope;
class ThemeController;

class AppShellModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Shell)
    QML_SINGLETON
    Q_PROPERTY(QString chooseThemeText READ chooseThemeText NOTIFY textsChanged)
    Q_PROPERTY(QString chooseLanguageText READ chooseLanguageText NOTIFY textsChanged)
    // The views of the features above the shell: its body, the app bar's two
    // actions and its overlays; none until the composition root gives them.
    Q_PROPERTY(QUrl bodySource READ bodySource NOTIFY sourcesChanged)
    Q_PROPERTY(QUrl requestsActionSource READ requestsActionSource NOTIFY sourcesChanged)
    Q_PROPERTY(QUrl accountActionSource READ accountActionSource NOTIFY sourcesChanged)
    // What the features draw over the whole shell (pages, sheets, dialogs).
    Q_PROPERTY(QUrl layersSource READ layersSource NOTIFY sourcesChanged)

  public:
    AppShellModel(LocaleScope& scope, LocaleController& locales, ThemeController& themes,
                  QObject* parent = nullptr);
    ~AppShellModel() override;
    // The root view's shell model, attached to its engine.
    static AppShellModel* create(QQmlEngine* qml, QJSEngine* js) {
        return EngineSingleton<AppShellModel>::create(qml, js);
    }

    // The shell rebuilds (tradeDataChanged) whenever the trade-data state
    // notifies; it holds the state from here on.
    void followTradeData(std::shared_ptr<veltrakin::trade::AppState> state);

    struct Sources {
        QUrl body;
        QUrl requestsAction;
        QUrl accountAction;
        QUrl layers;
    };
    void setSources(Sources sources);
    QUrl bodySource() const { return sources_.body; }
    QUrl requestsActionSource() const { return sources_.requestsAction; }
    QUrl accountActionSource() const { return sources_.accountAction; }
    QUrl layersSource() const { return sources_.layers; }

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
    void sourcesChanged();
    // Nothing in the shell shows the trade data yet; views that do bind to it.
    void tradeDataChanged();

  private:
    LocaleScope& scope_;
    LocaleController& locales_;
    ThemeController& themes_;
    std::shared_ptr<veltrakin::trade::AppState> tradeData_;
    Sources sources_;
    engine::ChangeNotifier::ListenerId tradeListener_ = 0;
};

}  // namespace veltrakin::app
