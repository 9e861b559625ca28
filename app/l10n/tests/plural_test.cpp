#include <gtest/gtest.h>

#include "app/l10n/plural.h"

namespace veltrakin::app {
namespace {

struct PluralCase {
    std::int64_t count;
    const char* locale;
    bool singular;
};

class PluralTable : public ::testing::TestWithParam<PluralCase> {};

TEST_P(PluralTable, ChoosesByTheLanguagesRules) {
    const auto& c = GetParam();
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

}  // namespace
}  // namespace veltrakin::app
