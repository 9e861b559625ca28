// The symbol table against the symbol fonts of the asset folder, and the
// card's soft shadow.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QRawFont>
#include <set>

#include "app/ui/soft_shadow.h"
#include "app/ui/symbols.h"
#include "app/ui/symbols_object.h"

namespace veltrakin::app {
namespace {

// Joins the folder named by VELTRAKIN_ASSET_DIR with the fonts path; if the variable is unset the
// result starts at "/assets/fonts/".
QString fontFile(const char* name) {
    return qEnvironmentVariable("VELTRAKIN_ASSET_DIR") + "/assets/fonts/" + name;
}

// True only when every pixel has both zero gray and zero alpha; an image of zero width or height
// counts as blank.
bool blank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) != 0 || qAlpha(image.pixel(x, y)) != 0) {
                return false;
            }
        }
    }
    return true;
}

TEST(Symbols, EveryNameDrawsItsOwnGlyphInBothFaces) {
    // insert() reports false for a name already in the set, so each duplicate in the table fails
    // once.
    std::set<std::string_view> names;
    for (const SymbolGlyph& symbol : symbolTable()) {
        EXPECT_TRUE(names.insert(symbol.name).second) << symbol.name << " twice";
    }
    const QStringList families = QFontDatabase::families();
    for (const auto& [file, family] :
         {std::pair{"MaterialSymbolsOutlined.ttf", kSymbolFamily},
          std::pair{"MaterialSymbolsOutlined-Filled.ttf", kFilledSymbolFamily}}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(families.contains(family)) << "registered with the other fonts";
        // Loads the font straight from the file at 48 pixels, so the checks below test the shipped
        // file itself and not whatever the font database resolves the family to.
        const QRawFont font(fontFile(file), 48);
        ASSERT_TRUE(font.isValid());
        EXPECT_EQ(font.familyName(), family);
        // Glyph 0 is the font's missing glyph; its image is the box drawn for an unsupported
        // character and is compared against each symbol's image.
        const QImage missing = font.alphaMapForGlyph(0);
        for (const SymbolGlyph& symbol : symbolTable()) {
            SCOPED_TRACE(std::string(symbol.name));
            EXPECT_TRUE(font.supportsCharacter(symbol.codePoint));
            // A one-element UCS-4 buffer lets fromUcs4 build the surrogate pair for code points
            // above 0xFFFF, which must still map to exactly one glyph.
            const char32_t one[] = {symbol.codePoint};
            const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(one, 1));
            ASSERT_EQ(glyphs.size(), 1);
            // An index of 0 would mean the code point falls back to the missing glyph.
            ASSERT_NE(glyphs[0], 0U);
            const QImage drawn = font.alphaMapForGlyph(glyphs[0]);
            EXPECT_FALSE(blank(drawn));
            EXPECT_NE(drawn, missing) << "the missing-glyph box";
        }
    }
}

TEST(Symbols, QmlAsksByNameAndAnUnknownNameDrawsNothing) {
    const SymbolsObject symbols;
    // A known name gives a one-character string of its code point; the empty name and an unknown
    // name both give an empty QString.
    EXPECT_EQ(symbols.glyph("inbox"), QString(QChar(0xE156)));
    EXPECT_EQ(symbols.glyph("groups"), QString(QChar(0xF233)));
    EXPECT_EQ(symbols.glyph(""), QString());
    EXPECT_EQ(symbols.glyph("no_such_symbol"), QString());
    EXPECT_EQ(symbols.family(), kSymbolFamily);
    EXPECT_TRUE(symbols.discordPath().startsWith('M'));
}

TEST(Symbols, PathDataIsSpacedSoThatRunTogetherArcFlagsReadApart) {
    // Each case pairs raw path data with the expected spaced form; an empty expectation means the
    // input is rejected. In "a1 1 0 1112 13" the two arc flags are single digits, so "1112" reads
    // as 1, 1 and 12.
    const std::pair<const char*, const char*> cases[] = {
        {"M20.317 4.3698a19.7913 19.7913 0 00-4.8851-1.5152.0741.0741 0 00-.0785.0371z",
         "M 20.317 4.3698 a 19.7913 19.7913 0 0 0 -4.8851 -1.5152 .0741 .0741 0 0 0 -.0785 .0371 "
         "z"},
        {"M1,2L3-4", "M 1 2 L 3 -4"},
        {"M1e2 .5E-1", "M 1e2 .5E-1"},
        {"a1 1 0 1112 13", "a 1 1 0 1 1 12 13"},
        {"M1 2 x", ""},       // not a command
        {"1 2", ""},          // a number before any command
        {"a1 1 0 21 2", ""},  // a flag is 0 or 1
        {"M.", ""},
    };
    for (const auto& [data, spaced] : cases) {
        EXPECT_EQ(spacedPathData(data), spaced) << data;
    }
    // The shipped logo: no token is two flags run together.
    const QStringList tokens = QString::fromStdString(discordLogoPath()).split(' ');
    ASSERT_GT(tokens.size(), 100);
    EXPECT_EQ(tokens.front(), "M");
    for (const QString& token : tokens) {
        EXPECT_FALSE(token.size() > 1 && token[0] == '0' && token[1].isDigit())
            << token.toStdString();
    }
}

// A red box of 200 by 100 with corners of 12, its colour at 12 %.
TEST(SoftShadow, TheBoxsColourFallsOffSmoothlyPastItsEdges) {
    // An alpha of 31 is about 12 % of 255.
    const QColor colour(255, 0, 0, 31);
    const QImage shadow = softShadowImage({200, 100}, 12, 16, colour);
    const int margin = shadowMargin(16);
    EXPECT_EQ(margin, 30);
    // The image is the box plus the margin on every side: 200 + 2 * 30 = 260 by 100 + 2 * 30 =
    // 160.
    ASSERT_EQ(shadow.size(), QSize(260, 160));
    // The middle row crosses the straight side edges, away from the rounded corners.
    const int y = shadow.height() / 2;
    auto alpha = [&](int x) { return qAlpha(shadow.pixel(x, y)); };

    EXPECT_NEAR(alpha(shadow.width() / 2), 31, 1) << "the colour's own opacity inside";
    // The box's left edge sits at x = margin, where the blur gives about half of 31.
    EXPECT_NEAR(alpha(margin), 15, 3) << "half at the box's edge";
    // Alpha must rise strictly from the image border inward to the box.
    EXPECT_GT(alpha(margin + 8), alpha(margin));
    EXPECT_GT(alpha(margin), alpha(margin - 2));
    EXPECT_GT(alpha(margin - 2), alpha(margin - 8));
    EXPECT_GT(alpha(margin - 8), alpha(margin - 16));
    EXPECT_GT(alpha(margin - 16), 0) << "no flat halo: the blur still shows 16 px out";
    EXPECT_LE(alpha(0), 1);
    // Pixels are premultiplied, so they are unpremultiplied to check that the hue stays pure red
    // where alpha is small.
    EXPECT_EQ(qRed(qUnpremultiply(shadow.pixel(margin - 8, y))), 255);
    EXPECT_EQ(qGreen(qUnpremultiply(shadow.pixel(margin - 8, y))), 0);
}

}  // namespace
}  // namespace veltrakin::app
