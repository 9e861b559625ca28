// The view model of the sign-in screen (LoginScreen.qml).
// It finds the window's Identity from its item when QML has built it, and
// turns its state's changes into Qt signals; the rules are the plain functions
// beside it.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "app/matchmaking/ui/layer_view_model.h"
#include "app/matchmaking/ui/login_screen.h"
#include "app/matchmaking/ui/views/auth_gate_model.h"

namespace veltrakin::matchmaking {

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

}  // namespace veltrakin::matchmaking
