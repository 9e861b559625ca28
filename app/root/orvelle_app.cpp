/*
 * Builds the application's root view and keeps the objects that QML reads in step with the
 * controllers. The constructor creates the locale scope, the theme object and both shell models as
 * Qt children, attaches each to the engine as a singleton, resolves the language once and then
 * listens for locale and theme changes; the destructor detaches all four and removes both
 * listeners. Services that arrive later are handed to the models through setAppState and
 * setUpdateController, and create loads the view and keeps its window titled.
 */
#include "app/root/orvelle_app.h"

#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <stdexcept>

#include "app/app_state.h"
#include "app/desktop_update/update_controller.h"
#include "app/desktop_update/update_shell_model.h"
#include "app/l10n/l.h"
#include "app/l10n/locale_codes.h"
#include "app/l10n/locale_scope.h"
#include "app/locale_controller.h"
#include "app/theme_controller.h"
#include "app/ui/app_shell_model.h"
#include "app/ui/shell/shell_module.h"
#include "app/ui/theme_object.h"
#include "app/util/engine_singleton.h"

// The module's type registration, generated with it.
void qml_register_types_Veltrakin_App();

namespace veltrakin::app {

namespace {

// The core's module lives in the static core library, which has no plug-in
// for the engine to load: its types are registered once, on the first root
// view, with the shell's module above it.
void registerAppModule() {
    // A static local's initializer runs once, even across threads, so a second root view does not
    // register the module's types again.
    static const bool registered = [] {
        qml_register_types_Veltrakin_App();
        return true;
    }();
    (void)registered;
}

}  // namespace

std::vector<std::string> systemPreferredLanguages() {
    std::vector<std::string> languages;
    for (const QString& language : QLocale::system().uiLanguages()) {
        languages.push_back(language.toStdString());
    }
    return languages;
}

// shell_ and updateShell_ are given *scope_, so scope_ must be declared before them in the class;
// the update shell starts with no controller and empty link and opener until setUpdateController.
OrvelleApp::OrvelleApp(QQmlEngine& engine, LocaleController& locales, ThemeController& themes,
                       SystemLanguages systemLanguages, QObject* parent)
    : QObject(parent),
      engine_(engine),
      locales_(locales),
      themes_(themes),
      systemLanguages_(std::move(systemLanguages)),
      scope_(new LocaleScope(this)),
      theme_(new ThemeObject(this)),
      shell_(new AppShellModel(*scope_, locales, themes, this)),
      updateShell_(
          new veltrakin::desktop_update::UpdateShellModel(nullptr, *scope_, {}, {}, this)) {
    // Runs before the singletons are attached and before any view is loaded, so the module types
    // and the import path exist when create loads the view.
    prepareEngine(engine_);
    EngineSingleton<LocaleScope>::attach(engine_, scope_);
    EngineSingleton<ThemeObject>::attach(engine_, theme_);
    EngineSingleton<AppShellModel>::attach(engine_, shell_);
    EngineSingleton<veltrakin::desktop_update::UpdateShellModel>::attach(engine_, updateShell_);
    // Resolved once before listening, so the scope has a language variant from the start rather
    // than only after the first change.
    resolveLanguage();
    localeListener_ = locales_.addListener([this] { resolveLanguage(); });
    themeListener_ = themes_.addListener([this] { theme_->refresh(); });
}

void OrvelleApp::prepareEngine(QQmlEngine& engine) {
    registerAppModule();
    registerShellModule();
    veltrakin::desktop_update::UpdateShellModel::registerModule();
    engine.addImportPath(QString::fromLatin1(kImportPath));
}

OrvelleApp::~OrvelleApp() {
    EngineSingleton<LocaleScope>::detach(engine_, scope_);
    EngineSingleton<ThemeObject>::detach(engine_, theme_);
    EngineSingleton<AppShellModel>::detach(engine_, shell_);
    EngineSingleton<veltrakin::desktop_update::UpdateShellModel>::detach(engine_, updateShell_);
    // The listeners capture this, so removing them here keeps the controllers from calling into a
    // destroyed object.
    locales_.removeListener(localeListener_);
    themes_.removeListener(themeListener_);
}

void OrvelleApp::setAppState(std::shared_ptr<veltrakin::trade::AppState> state) {
    // appState_ keeps one reference while the shell gets its own, so the state lives as long as
    // either holds it.
    appState_ = state;
    shell_->followTradeData(std::move(state));
}

void OrvelleApp::setUpdateController(
    std::shared_ptr<veltrakin::desktop_update::UpdateController> controller,
    std::string manualDownloadUrl, std::function<void(const std::string&)> openExternal) {
    update_ = std::move(controller);
    // The shell gets only a raw pointer; update_ holds the ownership that keeps it valid until the
    // next call replaces it.
    updateShell_->follow(update_.get(), std::move(manualDownloadUrl), std::move(openExternal));
}

void OrvelleApp::resolveLanguage() {
    // A chosen locale wins: the system languages are asked for only when none is set. With "de"
    // chosen, preferredLocales gets "de" and an empty list.
    const auto system = locales_.locale() ? std::vector<std::string>{} : systemLanguages_();
    language_ = resolveLocale(preferredLocales(locales_.locale(), system));
    scope_->setVariant(lookupL(language_));
}

QQuickItem* OrvelleApp::create() {
    QQmlComponent component(&engine_, QUrl(QString::fromLatin1(kViewUrl)));
    QObject* object = component.create();
    // The component may build an object that is not an item; it is deleted here because no caller
    // would ever own it, and the error carries the component's own messages.
    auto* root = qobject_cast<QQuickItem*>(object);
    if (!root) {
        delete object;
        throw std::runtime_error("root view not built: " + component.errorString().toStdString());
    }
    followWindow(root);
    return root;
}

void OrvelleApp::followWindow(QQuickItem* root) {
    const auto setTitle = [](QQuickWindow* window) {
        if (window) {
            window->setTitle(QString::fromLatin1(kTitle));
        }
    };
    // Titled now and again on every windowChanged, since the item may not be in a window yet
    // (window() is null then) and may move later; this object is the connection's context, so the
    // connection ends when it is destroyed.
    setTitle(root->window());
    connect(root, &QQuickItem::windowChanged, this, setTitle);
}

}  // namespace veltrakin::app
