// The view model of the Discord-required sheet (DiscordRequiredSheet.qml).
// It finds its entry from the layerId the window gives its view and forwards
// the changes of the state object that holds the sheet's rules.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <memory>
#include <string>

#include "app/matchmaking/ui/account_sheet.h"
#include "app/matchmaking/ui/board/age_clock.h"
#include "app/matchmaking/ui/discord_required_sheet.h"
#include "app/matchmaking/ui/layer_view_model.h"
#include "app/matchmaking/ui/match_requests_sheet.h"

namespace veltrakin::matchmaking {

class DiscordRequiredSheetModel : public veltrakin::matchmaking::LayerViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
    Q_PROPERTY(QString linkLabel READ linkLabel NOTIFY changed)
    Q_PROPERTY(bool linkEnabled READ linkEnabled NOTIFY changed)
    Q_PROPERTY(bool waitingShown READ waitingShown NOTIFY changed)
    // "" while no failure is shown.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

  public:
    explicit DiscordRequiredSheetModel(QObject* parent = nullptr);
    ~DiscordRequiredSheetModel() override;

    QVariantMap texts() const;
    QString linkLabel() const;
    bool linkEnabled() const;
    bool waitingShown() const;
    QString errorText() const;

    Q_INVOKABLE void link() { forwardTo(state_, &DiscordRequiredSheetState::link); }
    Q_INVOKABLE void cancel() { forwardTo(state_, &DiscordRequiredSheetState::cancel); }

  signals:
    void changed();

  private:
    void bind(IdentityViews& views) override;

    std::shared_ptr<DiscordRequiredSheetState> state_;
    Following following_;
};

}  // namespace veltrakin::matchmaking
