#include "app/matchmaking/ui/beacon_values.h"

#include <QVariantMap>

#include "app/matchmaking/ui/view_model_support.h"

namespace veltrakin::matchmaking {

namespace {

// Each symbol's glyph on the board and on the pages.
struct Glyphs {
    BeaconSymbol symbol;
    const char16_t* board;
    const char16_t* font;
};

constexpr Glyphs kGlyphs[] = {
    {BeaconSymbol::crosshair, u"\u2295", u"\u2295"},
    {BeaconSymbol::box, u"\u25A3", u"\u25A3"},
    {BeaconSymbol::construction, u"\u2692", u"\u2692"},
    {BeaconSymbol::healing, u"\u271A", u"\u271A"},
    {BeaconSymbol::compass, u"\u2726", u"\u2726"},
    {BeaconSymbol::group, u"\u263A", u"\u2687"},
    {BeaconSymbol::shield, u"shield", u"\u2B22"},
    {BeaconSymbol::medicalStar, u"\u2731", u"\u2731"},
    {BeaconSymbol::lorry, u"lorry", u"\u21F6"},
};

QString glyphOf(BeaconSymbol symbol, const char16_t* Glyphs::*column) {
    for (const Glyphs& glyphs : kGlyphs) {
        if (glyphs.symbol == symbol) {
            return QString::fromUtf16(glyphs.*column);
        }
    }
    return {};
}

}  // namespace

QString symbolGlyph(BeaconSymbol symbol) {
    return glyphOf(symbol, &Glyphs::board);
}

QString fontGlyph(BeaconSymbol symbol) {
    return glyphOf(symbol, &Glyphs::font);
}

QVariantList detailRows(const DetailContent& content) {
    QVariantList out;
    for (const auto& row : content.rows) {
        out.append(QVariantMap{{"label", qtext(row.label)}, {"value", qtext(row.value)}});
    }
    return out;
}

}  // namespace veltrakin::matchmaking
