// What the crew's views share in one window: the matchmaking state, the page,
// sheet and dialog stacks, the snack-bar host and the language of the root
// view. The composition root builds one per QML engine and attaches it; QML
// reads it as the singleton "Identity" and every view model finds it from
// its own item.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/matchmaking/auth/url_opener.h"
#include "app/matchmaking/matchmaking_state.h"
#include "app/matchmaking/ui/controls/clipboard.h"
#include "app/matchmaking/ui/controls/layer_list_model.h"
#include "app/matchmaking/ui/controls/view_context.h"
#include "app/matchmaking/ui/identity_services.h"
#include "app/ui/app_shell_model.h"
#include "app/util/engine_singleton.h"
#include "veltrakin/engine/async/scheduler.h"

class QQmlEngine;

namespace veltrakin::app {
class OrvelleApp;
}

namespace veltrakin::matchmaking {

class IdentityViews : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Identity)
    QML_SINGLETON
    // The open pages, sheets and dialogs, bottom to top, as list models the
    // window draws from, each row with layerId, name, source (the view file)
    // and dismissible.
    Q_PROPERTY(QAbstractListModel* pageModel READ pageModel CONSTANT)
    Q_PROPERTY(QAbstractListModel* sheetModel READ sheetModel CONSTANT)
    Q_PROPERTY(QAbstractListModel* dialogModel READ dialogModel CONSTANT)
    Q_PROPERTY(bool snackBarVisible READ snackBarVisible NOTIFY snackBarChanged)
    Q_PROPERTY(QString snackBarText READ snackBarText NOTIFY snackBarChanged)

  public:
    // The language is read from the engine's localisation scope.
    IdentityViews(QQmlEngine& engine, std::shared_ptr<MatchmakingState> state,
                  engine::Scheduler& scheduler, QObject* parent);
    ~IdentityViews() override;

    static IdentityViews* create(QQmlEngine* qml, QJSEngine* js) {
        return app::EngineSingleton<IdentityViews>::create(qml, js);
    }
    // The one attached to the engine that built the object, or nullptr.
    static IdentityViews* of(const QObject* item);

    MatchmakingState& state() const { return *state_; }
    const ViewContext& context() const { return context_; }
    PageStack& pageStack() const { return *pages_; }
    SheetStack& sheetStack() const { return *sheets_; }
    DialogStack& dialogStack() const { return *dialogs_; }
    SnackBarHost& snackBarHost() const { return *snackBars_; }
    // The opener, clipboard and settings of the sheets and links.
    const IdentityServices& services() const { return services_; }
    void setServices(IdentityServices services) { services_ = std::move(services); }
    // The locale the root view resolved ("fr", "en", ...).
    std::string localeName() const;

    // The opener the crew's views open addresses with (one that refuses
    // every address until the composition root gives one), and where the
    // voice channels live.
    std::shared_ptr<UrlOpener> urlOpener() const;
    const VoiceChannelSettings& voiceChannelSettings() const { return services_.voiceChannels; }
    // The system clipboard the views write to; none until the composition
    // root (or a test) gives one.
    const std::shared_ptr<Clipboard>& clipboard() const { return services_.clipboard; }
    void setClipboard(std::shared_ptr<Clipboard> clipboard) {
        services_.clipboard = std::move(clipboard);
    }

    // The view file that draws entries of this name; the composition root
    // gives the module's views, tests may add their own.
    void setViewSource(const std::string& name, QUrl source);
    QUrl viewSource(const std::string& name) const;

    // The arguments an open entry was opened with, when they are of this
    // type; none for an entry that is not open.
    template <typename Arguments>
    std::optional<Arguments> arguments(ViewHolder holder, LayerId id) const {
        const std::optional<Layer> entry = layer(holder, id);
        if (!entry) {
            return std::nullopt;
        }
        const auto* held = std::any_cast<Arguments>(&entry->arguments);
        return held ? std::optional<Arguments>(*held) : std::nullopt;
    }

    QAbstractListModel* pageModel() const { return pageModel_; }
    QAbstractListModel* sheetModel() const { return sheetModel_; }
    QAbstractListModel* dialogModel() const { return dialogModel_; }

    bool snackBarVisible() const;
    QString snackBarText() const;

    // Back, drag down, tap outside and Escape: the top entry only.
    Q_INVOKABLE void dismissTopPage();
    Q_INVOKABLE void dismissTopSheet();
    Q_INVOKABLE void dismissTopDialog();
    // The same, for the entry a view closed itself by the user's gesture:
    // only while it is still the top one (it may have closed meanwhile).
    Q_INVOKABLE void dismissSheet(double id);
    Q_INVOKABLE void dismissDialog(double id);

  signals:
    void snackBarChanged();

  private:
    std::optional<Layer> layer(ViewHolder holder, LayerId id) const;

    QQmlEngine& engine_;
    std::shared_ptr<MatchmakingState> state_;
    std::shared_ptr<PageStack> pages_ = std::make_shared<PageStack>();
    std::shared_ptr<SheetStack> sheets_ = std::make_shared<SheetStack>();
    std::shared_ptr<DialogStack> dialogs_ = std::make_shared<DialogStack>();
    std::shared_ptr<SnackBarHost> snackBars_;
    std::map<std::string, QUrl> viewSources_;
    IdentityServices services_;
    LayerListModel* pageModel_ = nullptr;
    LayerListModel* sheetModel_ = nullptr;
    LayerListModel* dialogModel_ = nullptr;
    ShownScope shown_;
    ViewContext context_;
    std::vector<std::pair<engine::ChangeNotifier*, engine::ChangeNotifier::ListenerId>> listeners_;
};

// Registers the views' module with the engine's types.
void registerIdentityViewsModule();
// The shell's places the views fill: the gate as body, the two app-bar
// actions and the layers.
app::AppShellModel::Sources identityShellSources();
// The views of the shell's first screen: the shell's places and the sign-in
// screen the gate shows a signed-out player.
std::vector<QUrl> identityFirstScreenViews();

// Gives the root view's shell the gate as its body and the two app-bar
// actions, over an Identity the root view owns; the views write to the
// clipboard given.
IdentityViews* installIdentityViews(app::OrvelleApp& root, std::shared_ptr<MatchmakingState> state,
                                    engine::Scheduler& scheduler,
                                    std::shared_ptr<Clipboard> clipboard = nullptr);

}  // namespace veltrakin::matchmaking
