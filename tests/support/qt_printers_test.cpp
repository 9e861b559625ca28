// What a failed comparison of Qt texts shows.
#include "qt_printers.h"

#include <gtest/gtest-spi.h>

#include <vector>

namespace {

TEST(QtPrinters, AFailedComparisonShowsBothTexts) {
    // The printer quotes each text, so the expected substring carries the quotes.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QString("Ana"), QString("Bob")), "\"Bob\"");
    // Non-ASCII text also gets gtest's "As Text" line with the characters themselves.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QString("x"), QString("Prêt à décoller")),
                            "As Text: \"Prêt à décoller\"");
}

TEST(QtPrinters, TextsInsideContainersAndEmptyTexts) {
    // Containers print each element through it; an empty text prints as two quotes.
    EXPECT_EQ(::testing::PrintToString(std::vector<QString>{"open", ""}), R"({ "open", "" })");
    EXPECT_EQ(::testing::PrintToString(QString("tab\there")), R"("tab\there")");
}

}  // namespace
