// The view model of the crew board (CrewScreen.qml and its parts): layout,
// filters, counts, board content, selection and pane, Launch, pull to
// refresh, My channels.
// It finds the window's Identity from its item when QML has built it; the
// rules are the plain functions of the board's folder.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

#include "app/matchmaking/ui/beacon_values.h"
#include "app/matchmaking/ui/board/age_clock.h"
#include "app/matchmaking/ui/board/beacon_rules.h"
#include "app/matchmaking/ui/board/board_list_model.h"
#include "app/matchmaking/ui/board/card_pulse.h"
#include "app/matchmaking/ui/board/crew_screen.h"
#include "app/matchmaking/ui/layer_view_model.h"

namespace veltrakin::matchmaking {

class CrewBoardModel : public veltrakin::matchmaking::WindowViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The width of the shell's body; the layout follows it.
    Q_PROPERTY(double bodyWidth READ bodyWidth WRITE setBodyWidth NOTIFY bodyWidthChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY changed)
    // "spinner", "error", "empty" or "list".
    Q_PROPERTY(QString content READ content NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
    Q_PROPERTY(QVariantMap legend READ legend NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText NOTIFY changed)
    Q_PROPERTY(QVariantList segments READ segments NOTIFY changed)
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    Q_PROPERTY(bool filterActive READ filterActive NOTIFY changed)
    Q_PROPERTY(QString tally READ tally NOTIFY changed)
    Q_PROPERTY(QString tallySos READ tallySos NOTIFY changed)
    Q_PROPERTY(bool quotaShown READ quotaShown NOTIFY changed)
    Q_PROPERTY(QString quotaText READ quotaText NOTIFY changed)
    Q_PROPERTY(bool atLimit READ atLimit NOTIFY changed)
    Q_PROPERTY(QString launchTooltip READ launchTooltip NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY changed)
    // The selected beacon's detail while it is visible, else empty.
    Q_PROPERTY(QVariantMap detail READ detail NOTIFY changed)
    Q_PROPERTY(QString salonsHeading READ salonsHeading NOTIFY changed)
    Q_PROPERTY(QVariantList salons READ salons NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* list READ list CONSTANT)

  public:
    explicit CrewBoardModel(QObject* parent = nullptr);
    ~CrewBoardModel() override;

    double bodyWidth() const { return width_; }
    void setBodyWidth(double width);
    bool wide() const;
    QString content() const;
    bool refreshing() const;
    QVariantMap texts() const;
    QVariantMap legend() const;
    QString searchText() const;
    QVariantList segments() const;
    QVariantList chips() const;
    bool filterActive() const;
    QString tally() const;
    QString tallySos() const;
    bool quotaShown() const;
    QString quotaText() const;
    bool atLimit() const;
    QString launchTooltip() const;
    QString emptyTitle() const;
    QString emptyText() const;
    QString selectedId() const;
    QVariantMap detail() const;
    QString salonsHeading() const;
    QVariantList salons() const;
    QAbstractItemModel* list() { return &list_; }

    // The screen's state, once built; the cards read it.
    CrewScreenState* screen() const { return screen_.get(); }
    const Listing* listingOf(const QString& id) const;
    // Shared, so that a card's pulse can outlive the window's services.
    const std::shared_ptr<ReducedMotion>& motion() const { return motion_; }

    Q_INVOKABLE void setSearchText(const QString& text);
    // An empty key is "All".
    Q_INVOKABLE void tapSegment(const QString& key);
    Q_INVOKABLE void tapChip(const QString& code);
    Q_INVOKABLE void clearFilters() { forwardTo(screen_, &CrewScreenState::clearFilters); }
    Q_INVOKABLE void retry() { forwardTo(screen_, &CrewScreenState::retry); }
    Q_INVOKABLE void launch() { forwardTo(screen_, &CrewScreenState::launch); }
    Q_INVOKABLE void raiseBeacon() { forwardTo(screen_, &CrewScreenState::raiseBeacon); }
    Q_INVOKABLE void clearSelection() { forwardTo(screen_, &CrewScreenState::clearSelection); }
    Q_INVOKABLE void pull();
    // action: "openDiscord", "relist", "freeAbsentSeats", "closeSession", "leave".
    Q_INVOKABLE void salonAction(const QString& action, const QString& argument);

  signals:
    void bodyWidthChanged();
    void changed();
    // An age the cards show reads differently now.
    void agesChanged();

  private:
    void bind(IdentityViews& views) override;
    void update();
    const app::L& language() const;
    // The visible beacons of the last change; none before the state is known.
    const std::vector<const Listing*>& visible() const;

    ShownScope shown_;
    std::shared_ptr<CrewScreenState> screen_;
    BoardListModel list_;
    // The state's filter pass, read once per change.
    std::shared_ptr<const VisibleBoard> board_;
    std::shared_ptr<ReducedMotion> motion_;
    double width_ = 0;
    Following state_;
    Following screenFollowing_;
    Following pullFollowing_;
    std::unique_ptr<AgeClock> ages_;
};

}  // namespace veltrakin::matchmaking
