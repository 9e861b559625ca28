// The view models of the authentication gate, the sign-in screen and the
// app bar's two actions. Each finds the window's Identity from its item when
// QML has built it, and turns its state's changes into Qt signals; the rules
// are the plain functions beside them.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "app/matchmaking/ui/layer_view_model.h"
#include "app/matchmaking/ui/login_screen.h"
#include "veltrakin/engine/async/change_notifier.h"

namespace veltrakin::matchmaking {

// Follows a change notifier until destroyed.
class Following {
  public:
    Following() = default;
    Following(const Following&) = delete;
    Following& operator=(const Following&) = delete;
    ~Following() { stop(); }
    void follow(engine::ChangeNotifier& notifier, std::function<void()> listener) {
        stop();
        notifier_ = &notifier;
        id_ = notifier.addListener(std::move(listener));
    }
    void stop() {
        if (notifier_) {
            notifier_->removeListener(id_);
            notifier_ = nullptr;
        }
    }

  private:
    engine::ChangeNotifier* notifier_ = nullptr;
    engine::ChangeNotifier::ListenerId id_ = 0;
};

class AuthGateModel : public veltrakin::matchmaking::WindowViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "splash", "signIn" or "child".
    Q_PROPERTY(QString choice READ choice NOTIFY choiceChanged)

  public:
    explicit AuthGateModel(QObject* parent = nullptr);
    ~AuthGateModel() override;

    QString choice() const;
    // The context of the gate's sign-in screen: shown while that screen is.
    ViewContext signInContext() const;

  signals:
    void choiceChanged();

  private:
    void bind(IdentityViews& views) override;
    void update();

    GateChoice choice_ = GateChoice::splash;
    std::unique_ptr<ShownScope> signIn_;
    Following state_;
};

class LoginScreenModel : public veltrakin::matchmaking::WindowViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The gate whose screen this is; none on a pushed page.
    Q_PROPERTY(veltrakin::matchmaking::AuthGateModel* gate MEMBER gate_)
    // The page that holds the screen when it was pushed.
    Q_PROPERTY(double pageId MEMBER pageId_)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(bool googleEnabled READ googleEnabled NOTIFY changed)
    Q_PROPERTY(bool googleBusy READ googleBusy NOTIFY changed)
    Q_PROPERTY(bool emailEnabled READ emailEnabled NOTIFY changed)
    Q_PROPERTY(bool waitingShown READ waitingShown NOTIFY changed)

  public:
    explicit LoginScreenModel(QObject* parent = nullptr);
    ~LoginScreenModel() override;

    QVariantMap texts() const;
    bool googleEnabled() const;
    bool googleBusy() const;
    bool emailEnabled() const;
    bool waitingShown() const;

    Q_INVOKABLE void signInWithGoogle() { forwardTo(state_, &LoginScreenState::signInWithGoogle); }
    Q_INVOKABLE void cancelGoogle() { forwardTo(state_, &LoginScreenState::cancelGoogle); }
    Q_INVOKABLE void useEmail() { forwardTo(state_, &LoginScreenState::useEmail); }

  signals:
    void changed();
    void textsChanged();

  private:
    void bind(IdentityViews& views) override;

    AuthGateModel* gate_ = nullptr;
    double pageId_ = 0;
    std::shared_ptr<LoginScreenState> state_;
    Following following_;
};

// The requests button with its badge and the account button.
class HeaderActionsModel : public veltrakin::matchmaking::WindowViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY changed)
    Q_PROPERTY(QString initial READ initial NOTIFY changed)
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY changed)
    Q_PROPERTY(QString requestsTooltip READ requestsTooltip NOTIFY changed)
    // The account button's tooltip: the user name as it is.
    Q_PROPERTY(QString userName READ userName NOTIFY changed)

  public:
    explicit HeaderActionsModel(QObject* parent = nullptr);
    ~HeaderActionsModel() override;

    bool signedIn() const;
    QString badgeText() const;
    QString initial() const;
    QString accountLabel() const;
    QString requestsTooltip() const;
    QString userName() const;

    // The taps: the join-requests sheet (also with nothing pending) and the
    // account sheet (nothing while signed out).
    Q_INVOKABLE void openRequests();
    Q_INVOKABLE void openAccount();

  signals:
    void changed();

  private:
    void bind(IdentityViews& views) override;

    Following state_;
};

}  // namespace veltrakin::matchmaking
