// What the board's view models hand QML for a beacon: the name of its
// symbol and the rows of its detail.
#pragma once

#include <QString>
#include <QVariantList>

#include "app/matchmaking/ui/board/beacon_rules.h"

namespace veltrakin::matchmaking {

// A beacon's symbol as the name Icon draws, the same on the card, in the
// detail and in the posting form.
QString symbolName(BeaconSymbol symbol);

// The detail's rows: [{label, value}], in the order shown.
QVariantList detailRows(const DetailContent& content);

}  // namespace veltrakin::matchmaking
