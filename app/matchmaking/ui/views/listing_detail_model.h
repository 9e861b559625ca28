// The view model of the beacon detail (ListingDetailView.qml).
// It finds the window's Identity from its item, takes its entry's arguments
// and turns its state's changes into Qt signals; the rules are the plain
// functions of the board's folder.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "app/matchmaking/ui/board/age_clock.h"
#include "app/matchmaking/ui/board/beacon_rules.h"
#include "app/matchmaking/ui/board/crew_screen.h"
#include "app/matchmaking/ui/layer_view_model.h"

namespace veltrakin::matchmaking {

// The detail of one beacon. On a pushed page it shows the beacon the page
// was opened with (layerId); in the board's pane it shows the board's
// current beacon of that id (listingId) and asks the pane to clear its
// selection once the player's own beacon was closed.
class ListingDetailModel : public veltrakin::matchmaking::LayerViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString listingId READ listingId WRITE setListingId NOTIFY changed)
    Q_PROPERTY(bool present READ present NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // [{label, value}], in the order shown.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool owner READ owner NOTIFY changed)
    Q_PROPERTY(QString answer READ answer NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)

  public:
    explicit ListingDetailModel(QObject* parent = nullptr);
    ~ListingDetailModel() override;

    QString listingId() const;
    void setListingId(const QString& id);
    bool present() const { return listing_.has_value(); }
    QString headline() const;
    QString symbol() const;
    QColor color() const;
    QString subtitle() const;
    QVariantList rows() const;
    QString note() const;
    bool owner() const;
    QString answer() const;
    QVariantMap texts() const;

    Q_INVOKABLE void closeMine();
    Q_INVOKABLE void join();
    Q_INVOKABLE void report();

  signals:
    void changed();
    // The player's own beacon was closed from the pane.
    void closed();

  private:
    void bind(IdentityViews& views) override;
    void refresh();
    std::optional<DetailContent> content() const;

    QString listingId_;
    std::optional<Listing> listing_;
    std::unique_ptr<ShownScope> paneShown_;
    std::shared_ptr<ListingDetailState> state_;
    Following following_;
    // The age row follows the clock.
    std::unique_ptr<AgeClock> ages_;
};

}  // namespace veltrakin::matchmaking
