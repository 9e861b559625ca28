// The view model of the app bar's two actions (RequestsAction.qml and
// AccountAction.qml).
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
