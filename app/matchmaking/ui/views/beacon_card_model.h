// The view model of one card of the board (ListingCard.qml): its content and
// its pulse.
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
#include "app/matchmaking/ui/views/crew_board_model.h"

namespace veltrakin::matchmaking {

// One card: what it shows, its taps and its pulse.
class BeaconCardModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(veltrakin::matchmaking::CrewBoardModel* board MEMBER board_)
    Q_PROPERTY(QString beaconId MEMBER beaconId_)
    Q_PROPERTY(QVariantMap content READ content NOTIFY changed)
    Q_PROPERTY(bool pulseExists READ pulseExists NOTIFY pulseChanged)
    Q_PROPERTY(bool pulseRunning READ pulseRunning NOTIFY pulseChanged)

  public:
    explicit BeaconCardModel(QObject* parent = nullptr);
    ~BeaconCardModel() override;

    QVariantMap content() const;
    bool pulseExists() const { return pulse_ && pulse_->exists(); }
    bool pulseRunning() const { return pulse_ && pulse_->running(); }

    Q_INVOKABLE void tap();
    Q_INVOKABLE void join();

    void classBegin() override {}
    void componentComplete() override;

  signals:
    void changed();
    void pulseChanged();

  private:
    QPointer<CrewBoardModel> board_;
    QString beaconId_;
    std::shared_ptr<ReducedMotion> motion_;
    std::unique_ptr<CardPulse> pulse_;
    Following pulseFollowing_;
};

}  // namespace veltrakin::matchmaking
