// What the board's view models hand QML for a beacon: the glyph of its
// symbol and the rows of its detail.
#pragma once

#include <QString>
#include <QVariantList>

#include "app/matchmaking/ui/board/beacon_rules.h"

namespace veltrakin::matchmaking {

// A symbol as the glyph the board draws for it; "shield" and "lorry" are
// drawn as shapes.
QString symbolGlyph(BeaconSymbol symbol);
// A symbol as the character of the program's fonts the pages show for it.
QString fontGlyph(BeaconSymbol symbol);

// The detail's rows: [{label, value}], in the order shown.
QVariantList detailRows(const DetailContent& content);

}  // namespace veltrakin::matchmaking
