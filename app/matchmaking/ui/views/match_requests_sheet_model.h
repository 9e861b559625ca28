// The view model of the join-requests sheet (MatchRequestsSheet.qml).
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

class MatchRequestsSheetModel : public veltrakin::matchmaking::LayerViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
    // [{id, label, busy}], in the order of the state's list.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

  public:
    explicit MatchRequestsSheetModel(QObject* parent = nullptr);
    ~MatchRequestsSheetModel() override;

    QVariantMap texts() const;
    QVariantList rows() const;

    Q_INVOKABLE void accept(const QString& requestId);
    Q_INVOKABLE void decline(const QString& requestId);

  signals:
    void changed();

  private:
    void bind(IdentityViews& views) override;

    std::shared_ptr<MatchRequestsSheetState> state_;
    Following sheet_;
    Following matchmaking_;
};

}  // namespace veltrakin::matchmaking
