/*
 * Adapts the locale and theme controllers for QML. The text getters and picker builders read the
 * scope's current variant on every call, so a picker shows the state at the moment QML asks for
 * it. The scope's changed signal is forwarded as textsChanged so bound texts re-read. Picks are
 * handed to the controllers inside runGuarded with the Qt tag, and the futures they return are
 * dropped. Trade-data notifications are relayed through a single listener id, which is removed
 * before the state is let go.
 */
#include "app/ui/app_shell_model.h"

#include <QVariantList>

#include "app/app_state.h"
#include "app/l10n/locale_scope.h"
#include "app/locale_controller.h"
#include "app/theme_controller.h"
#include "app/ui/language_options.h"
#include "app/ui/shell_texts.h"
#include "app/ui/text_style_font.h"
#include "veltrakin/engine/async/error_route.h"

namespace veltrakin::app {

AppShellModel::AppShellModel(LocaleScope& scope, LocaleController& locales, ThemeController& themes,
                             QObject* parent)
    : QObject(parent), scope_(scope), locales_(locales), themes_(themes) {
    connect(&scope_, &LocaleScope::changed, this, &AppShellModel::textsChanged);
}

AppShellModel::~AppShellModel() {
    // The listener captures this, so it is removed before the model is destroyed; the shared state
    // may live on and would otherwise call into a dead object.
    if (tradeData_) {
        tradeData_->removeListener(tradeListener_);
    }
}

void AppShellModel::followTradeData(std::shared_ptr<veltrakin::trade::AppState> state) {
    // tradeListener_ holds only one id, so the old state's listener is removed before the pointer
    // is replaced.
    if (tradeData_) {
        tradeData_->removeListener(tradeListener_);
    }
    tradeData_ = std::move(state);
    if (tradeData_) {
        tradeListener_ = tradeData_->addListener([this] { emit tradeDataChanged(); });
    }
}

QString AppShellModel::chooseThemeText() const {
    return QString::fromStdString(shellTexts(scope_.variant()).chooseTheme);
}

QString AppShellModel::chooseLanguageText() const {
    return QString::fromStdString(shellTexts(scope_.variant()).chooseLanguage);
}

QVariantMap AppShellModel::languagePicker() const {
    QVariantList rows;
    for (const auto& row : languageRows(scope_.variant(), locales_.locale())) {
        // The system row has no code and gets "" here, which pickLanguage reads as following the
        // system; its name uses "system" instead, giving languageRow_system beside languageRow_de.
        const QString code = QString::fromStdString(row.code.value_or(""));
        rows.append(QVariantMap{
            {"name", "languageRow_" + (row.code ? code : QStringLiteral("system"))},
            {"label", QString::fromStdString(row.label)},
            {"code", code},
            {"ticked", row.ticked},
        });
    }
    return {{"title", chooseLanguageText()}, {"rows", rows}};
}

QVariantMap AppShellModel::palettePicker() const {
    QVariantList rows;
    // A row is ticked when its key equals the key of the palette the controller holds now, so
    // exactly the applied palette carries the tick.
    for (const auto* palette : palettes) {
        rows.append(QVariantMap{
            {"name", QString::fromStdString("paletteRow_" + palette->key)},
            {"key", QString::fromStdString(palette->key)},
            {"label", QString::fromStdString(palette->name)},
            {"swatch", toQColor(palette->accent)},
            {"ring", toQColor(palette->borderHi)},
            {"ticked", palette->key == themes_.palette().key},
        });
    }
    return {{"title", chooseThemeText()}, {"rows", rows}};
}

void AppShellModel::pickLanguage(const QString& code) {
    engine::runGuarded(engine::kQtTag, [&] {
        std::optional<std::string> choice;
        // An empty code, as the system row sends, stays as no choice instead of becoming an empty
        // string.
        if (!code.isEmpty()) {
            choice = code.toStdString();
        }
        // Not awaited: a failing store reaches the zone guard.
        locales_.setLocale(std::move(choice));
    });
}

void AppShellModel::pickPalette(const QString& key) {
    engine::runGuarded(engine::kQtTag, [&] { themes_.setThemeKey(key.toStdString()); });
}

void AppShellModel::setSources(Sources sources) {
    sources_ = std::move(sources);
    emit sourcesChanged();
}

}  // namespace veltrakin::app
