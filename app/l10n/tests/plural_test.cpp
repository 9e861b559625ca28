/*
 * Table tests for choosePlural and countText in the four locales, with 0 as the case where French
 * differs. Its category "one" takes 0, so French 0 gets the singular words while the written
 * number stays 0.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "app/l10n/plural.h"

namespace veltrakin::app {
namespace {

// A count, a locale code, and whether the singular is expected.
struct PluralCase {
    std::int64_t count;
    const char* locale;
    bool singular;
};

class PluralTable : public ::testing::TestWithParam<PluralCase> {};

TEST_P(PluralTable, ChoosesByTheLanguagesRules) {
    const auto& c = GetParam();
    // The fixed texts "one" and "many" make the returned reference easy to compare; the streamed
    // count and locale name a failing case.
    EXPECT_EQ(choosePlural(c.count, c.locale, "one", "many"), c.singular ? "one" : "many")
        << c.count << " in " << c.locale;
}

INSTANTIATE_TEST_SUITE_P(Cases, PluralTable,
                         ::testing::Values(
                             // 1 takes the singular everywhere.
                             PluralCase{1, "de", true}, PluralCase{1, "en", true},
                             PluralCase{1, "es", true}, PluralCase{1, "fr", true},
                             // 0: plural, except in French, whose "one" holds 0 and 1.
                             PluralCase{0, "de", false}, PluralCase{0, "en", false},
                             PluralCase{0, "es", false}, PluralCase{0, "fr", true},
                             // Larger counts take the plural.
                             PluralCase{2, "de", false}, PluralCase{2, "en", false},
                             PluralCase{2, "es", false}, PluralCase{2, "fr", false},
                             PluralCase{21, "fr", false}, PluralCase{1000000, "es", false},
                             PluralCase{1000000, "fr", false}));

// A count, a locale, and the full expected text, digits included.
struct CountCase {
    std::int64_t count;
    const char* locale;
    const char* text;
};

class CountTextTable : public ::testing::TestWithParam<CountCase> {};

// The count is always written as itself: the category "one" picks the
// singular's words, never the number 1.
TEST_P(CountTextTable, WritesTheCountWithItsWords) {
    const auto& c = GetParam();
    // Each pair holds the singular then the plural words, each starting with a space, since
    // countText joins them straight to the digits.
    const std::map<std::string, std::pair<std::string, std::string>> words{
        {"de", {" Platz gesamt", " Plätze gesamt"}},
        {"en", {" spot total", " spots total"}},
        {"es", {" plaza en total", " plazas en total"}},
        {"fr", {" place au total", " places au total"}}};
    // at() throws for a locale missing from the map, so such a case fails instead of reading empty
    // words.
    const auto& [singular, plural] = words.at(c.locale);
    EXPECT_EQ(countText(c.count, c.locale, singular, plural), c.text)
        << c.count << " in " << c.locale;
}

// French 0 shows the point: "0 place au total" uses the singular words with the digit 0, while 0
// in the other three languages takes the plural.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountTextTable,
    ::testing::Values(
        CountCase{0, "de", "0 Plätze gesamt"}, CountCase{1, "de", "1 Platz gesamt"},
        CountCase{5, "de", "5 Plätze gesamt"}, CountCase{0, "en", "0 spots total"},
        CountCase{1, "en", "1 spot total"}, CountCase{2, "en", "2 spots total"},
        CountCase{0, "es", "0 plazas en total"}, CountCase{1, "es", "1 plaza en total"},
        CountCase{7, "es", "7 plazas en total"}, CountCase{0, "fr", "0 place au total"},
        CountCase{1, "fr", "1 place au total"}, CountCase{2, "fr", "2 places au total"}));

}  // namespace
}  // namespace veltrakin::app
