// The view model of the legal links (LegalLinksRow.qml).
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

// The privacy and legal-notice links; a link the opener refuses shows the
// snack bar "Could not open the link.".
class LegalLinksModel : public veltrakin::matchmaking::WindowViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString privacyLabel READ privacyLabel NOTIFY changed)
    Q_PROPERTY(QString legalLabel READ legalLabel NOTIFY changed)

  public:
    explicit LegalLinksModel(QObject* parent = nullptr);
    ~LegalLinksModel() override;

    QString privacyLabel() const;
    QString legalLabel() const;

    Q_INVOKABLE void openPrivacy();
    Q_INVOKABLE void openLegal();

  signals:
    void changed();

  private:
    void bind(IdentityViews& views) override;
    void open(std::string url);
};

}  // namespace veltrakin::matchmaking
