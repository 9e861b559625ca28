// The view model of the account sheet (AccountSheet.qml).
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

class AccountSheetModel : public veltrakin::matchmaking::LayerViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
    // False once the user has gone: the sheet shows nothing until it closes.
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString initial READ initial NOTIFY changed)
    Q_PROPERTY(bool hasDiscord READ hasDiscord NOTIFY changed)
    // The own beacons: [{id, role, detail}].
    Q_PROPERTY(QVariantList beacons READ beacons NOTIFY changed)
    // The second line of each beacon row by beacon id; its age follows the
    // clock without rebuilding the rows.
    Q_PROPERTY(QVariantMap details READ details NOTIFY detailsChanged)
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY changed)
    Q_PROPERTY(bool copyDiagnosticsShown READ copyDiagnosticsShown NOTIFY changed)
    Q_PROPERTY(bool adPrivacyShown READ adPrivacyShown NOTIFY changed)

  public:
    explicit AccountSheetModel(QObject* parent = nullptr);
    ~AccountSheetModel() override;

    QVariantMap texts() const;
    bool signedIn() const;
    QString name() const;
    QString initial() const;
    bool hasDiscord() const;
    QVariantList beacons() const;
    QVariantMap details() const;
    QString versionLine() const;
    bool copyDiagnosticsShown() const;
    bool adPrivacyShown() const;

    Q_INVOKABLE void linkDiscord() { forwardTo(state_, &AccountSheetState::linkDiscord); }
    Q_INVOKABLE void signOut() { forwardTo(state_, &AccountSheetState::signOut); }
    Q_INVOKABLE void confirmDelete() { forwardTo(state_, &AccountSheetState::confirmDelete); }
    Q_INVOKABLE void copyDiagnostics() { forwardTo(state_, &AccountSheetState::copyDiagnostics); }
    Q_INVOKABLE void closeBeacon(const QString& listingId);
    Q_INVOKABLE void showAdPrivacyOptions();

  signals:
    void changed();
    void detailsChanged();

  private:
    void bind(IdentityViews& views) override;
    // Each shown beacon row has its own scope; a row that left ends it.
    void trackRows();

    std::shared_ptr<AccountSheetState> state_;
    std::shared_ptr<AdPrivacyRowState> adPrivacy_;
    std::map<std::string, std::unique_ptr<ShownScope>> rows_;
    Following sheet_;
    Following adPrivacyFollowing_;
    std::unique_ptr<AgeClock> ages_;
};

}  // namespace veltrakin::matchmaking
