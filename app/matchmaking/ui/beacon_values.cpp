/*
 * Turns beacon rule results into values QML reads: a BeaconSymbol becomes an icon name string, and
 * a detail's rows become a list of label/value maps.
 */
#include "app/matchmaking/ui/beacon_values.h"

#include <QVariantMap>

#include "app/matchmaking/ui/view_model_support.h"

namespace veltrakin::matchmaking {

QString symbolName(BeaconSymbol symbol) {
    // Each enum value has its own case; the return after the switch covers a value outside the
    // enum and falls back to the group icon.
    switch (symbol) {
        case BeaconSymbol::crosshair:
            return QStringLiteral("my_location");
        case BeaconSymbol::box:
            return QStringLiteral("inventory_2");
        case BeaconSymbol::construction:
            return QStringLiteral("construction");
        case BeaconSymbol::healing:
            return QStringLiteral("healing");
        case BeaconSymbol::compass:
            return QStringLiteral("explore");
        case BeaconSymbol::group:
            return QStringLiteral("groups");
        case BeaconSymbol::shield:
            return QStringLiteral("shield");
        case BeaconSymbol::medicalStar:
            return QStringLiteral("emergency");
        case BeaconSymbol::lorry:
            return QStringLiteral("local_shipping");
    }
    return QStringLiteral("groups");
}

QVariantList detailRows(const DetailContent& content) {
    QVariantList out;
    for (const auto& row : content.rows) {
        // Each row becomes a map keyed "label" and "value", both converted through qtext, in the
        // order of content.rows.
        out.append(QVariantMap{{"label", qtext(row.label)}, {"value", qtext(row.value)}});
    }
    return out;
}

}  // namespace veltrakin::matchmaking
