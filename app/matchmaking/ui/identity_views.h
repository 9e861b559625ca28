// What the crew's views share in one window: the matchmaking state, the page,
// sheet and dialog stacks, the snack-bar host and the language of the root
// view. The composition root builds one per QML engine and attaches it; QML
// reads it as the singleton "Identity" and every view model finds it from
// its own item.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <memory>

#include "app/matchmaking/matchmaking_state.h"
#include "app/matchmaking/ui/controls/view_context.h"
#include "app/util/engine_singleton.h"
#include "ve/async/scheduler.h"

class QQmlEngine;

namespace ve {
class OrvelleApp;
}

namespace veltrakin::matchmaking {

class IdentityViews : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Identity)
    QML_SINGLETON
    // The open pages, sheets and dialogs, bottom to top: [{id, name}].
    Q_PROPERTY(QVariantList pages READ pages NOTIFY layersChanged)
    Q_PROPERTY(QVariantList sheets READ sheets NOTIFY layersChanged)
    Q_PROPERTY(QVariantList dialogs READ dialogs NOTIFY layersChanged)
    Q_PROPERTY(bool snackBarVisible READ snackBarVisible NOTIFY snackBarChanged)
    Q_PROPERTY(QString snackBarText READ snackBarText NOTIFY snackBarChanged)

  public:
    // The language is read from the engine's localisation scope.
    IdentityViews(QQmlEngine& engine, std::shared_ptr<MatchmakingState> state,
                  ve::Scheduler& scheduler, QObject* parent);
    ~IdentityViews() override;

    static IdentityViews* create(QQmlEngine* qml, QJSEngine* js) {
        return ve::EngineSingleton<IdentityViews>::create(qml, js);
    }
    // The one attached to the engine that built the object, or nullptr.
    static IdentityViews* of(const QObject* item);

    MatchmakingState& state() const { return *state_; }
    const ViewContext& context() const { return context_; }
    PageStack& pageStack() const { return *pages_; }
    SheetStack& sheetStack() const { return *sheets_; }
    DialogStack& dialogStack() const { return *dialogs_; }
    SnackBarHost& snackBarHost() const { return *snackBars_; }

    QVariantList pages() const;
    QVariantList sheets() const;
    QVariantList dialogs() const;
    bool snackBarVisible() const;
    QString snackBarText() const;

    // Back, drag down, tap outside and Escape: the top entry only.
    Q_INVOKABLE void dismissTopPage();
    Q_INVOKABLE void dismissTopSheet();
    Q_INVOKABLE void dismissTopDialog();

  signals:
    void layersChanged();
    void snackBarChanged();

  private:
    QQmlEngine& engine_;
    std::shared_ptr<MatchmakingState> state_;
    std::shared_ptr<PageStack> pages_ = std::make_shared<PageStack>();
    std::shared_ptr<SheetStack> sheets_ = std::make_shared<SheetStack>();
    std::shared_ptr<DialogStack> dialogs_ = std::make_shared<DialogStack>();
    std::shared_ptr<SnackBarHost> snackBars_;
    ShownScope shown_;
    ViewContext context_;
    std::vector<std::pair<ve::ChangeNotifier*, ve::ChangeNotifier::ListenerId>> listeners_;
};

// Gives the root view's shell the gate as its body and the two app-bar
// actions, over an Identity the root view owns.
IdentityViews* installIdentityViews(ve::OrvelleApp& root, std::shared_ptr<MatchmakingState> state,
                                    ve::Scheduler& scheduler);

}  // namespace veltrakin::matchmaking
