// The root of the user interface: the title "Veltrakin", the theme, the
// language the locale controller and the system's languages resolve to, and
// the page stack inside its wrappers (ads shell → page stack) with the app
// shell as home page. It follows both controllers: a language pick switches
// every text at once, a palette pick recolours the views and blends the theme.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "veltrakin/engine/async/change_notifier.h"

namespace veltrakin::matchmaking {
class MatchmakingState;
}
namespace veltrakin::trade {
class AppState;
}
namespace veltrakin::desktop_update {
class UpdateController;
class UpdateShellModel;
}  // namespace veltrakin::desktop_update

class QQmlEngine;
class QQuickItem;

namespace veltrakin::app {

class AppShellModel;
class LocaleController;
class LocaleScope;
class ThemeController;
class ThemeObject;

// The system's preferred languages, in the system's order.
using SystemLanguages = std::function<std::vector<std::string>()>;
std::vector<std::string> systemPreferredLanguages();

class OrvelleApp : public QObject {
    Q_OBJECT

  public:
    static constexpr const char* kTitle = "Veltrakin";
    // The QML modules' folder in the resources, and the root view in it.
    static constexpr const char* kImportPath = "qrc:/qt/qml";
    static constexpr const char* kViewUrl = "qrc:/veltrakin/root/OrvelleApp.qml";

    OrvelleApp(QQmlEngine& engine, LocaleController& locales, ThemeController& themes,
               SystemLanguages systemLanguages = systemPreferredLanguages,
               QObject* parent = nullptr);
    ~OrvelleApp() override;

    // Registers the root view's modules with the engine and gives it their
    // folder, so that the view can be compiled before it is built.
    static void prepareEngine(QQmlEngine& engine);

    // Builds the root view; the caller (the engine) owns it. Throws
    // std::runtime_error with QML's messages when the view cannot be built.
    QQuickItem* create();

    // The language the root resolved: "de", "en", "es" or "fr".
    const std::string& language() const { return language_; }
    ThemeObject& theme() { return *theme_; }
    LocaleScope& localeScope() { return *scope_; }
    AppShellModel& shell() { return *shell_; }
    QQmlEngine& engine() { return engine_; }

    // The crew state every crew view listens to; held for the run.
    void setMatchmakingState(std::shared_ptr<veltrakin::matchmaking::MatchmakingState> state) {
        matchmaking_ = std::move(state);
    }
    veltrakin::matchmaking::MatchmakingState* matchmakingState() const {
        return matchmaking_.get();
    }

    // The trade-data state, held for the run; the app shell rebuilds on it.
    void setAppState(std::shared_ptr<veltrakin::trade::AppState> state);
    veltrakin::trade::AppState* appState() const { return appState_.get(); }

    // The update shell's controller (none: the shell shows nothing), the
    // manual download page and how it is opened.
    void setUpdateController(
        std::shared_ptr<veltrakin::desktop_update::UpdateController> controller,
        std::string manualDownloadUrl, std::function<void(const std::string&)> openExternal);
    veltrakin::desktop_update::UpdateShellModel& updateShell() { return *updateShell_; }

  private:
    void resolveLanguage();
    void followWindow(QQuickItem* root);

    QQmlEngine& engine_;
    LocaleController& locales_;
    ThemeController& themes_;
    SystemLanguages systemLanguages_;
    std::string language_;
    LocaleScope* scope_;
    ThemeObject* theme_;
    AppShellModel* shell_;
    engine::ChangeNotifier::ListenerId localeListener_ = 0;
    engine::ChangeNotifier::ListenerId themeListener_ = 0;
    std::shared_ptr<veltrakin::matchmaking::MatchmakingState> matchmaking_;
    std::shared_ptr<veltrakin::trade::AppState> appState_;
    std::shared_ptr<veltrakin::desktop_update::UpdateController> update_;
    veltrakin::desktop_update::UpdateShellModel* updateShell_;
};

}  // namespace veltrakin::app
