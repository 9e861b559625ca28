// The view model of the authentication gate (AuthGate.qml).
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

namespace veltrakin::matchmaking {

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

}  // namespace veltrakin::matchmaking
