// The view model of the account sheet's delete dialog
// (DeleteAccountDialog.qml).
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

class DeleteAccountDialogModel : public veltrakin::matchmaking::LayerViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)

  public:
    explicit DeleteAccountDialogModel(QObject* parent = nullptr);
    ~DeleteAccountDialogModel() override;

    QVariantMap texts() const;
    // Closes the dialog with yes or no.
    Q_INVOKABLE void answer(bool yes);

  signals:
    void changed();

  private:
    void bind(IdentityViews& views) override;
};

}  // namespace veltrakin::matchmaking
