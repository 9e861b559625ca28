#include "app/matchmaking/domain/activity_taxonomy.h"

#include <gtest/gtest.h>

namespace veltrakin::matchmaking {
namespace {

TEST(ActivityTaxonomyTest, SixActivitiesInBoardOrder) {
    std::vector<std::string> keys;
    for (const auto& a : activities()) {
        keys.push_back(a.key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"combat", "cargo", "industrie", "secours",
                                              "exploration", "autre"}));
}

TEST(ActivityTaxonomyTest, KeysMatchExactly) {
    EXPECT_EQ(activityByKey("Combat"), nullptr);
    EXPECT_EQ(activityByKey(""), nullptr);
    const Activity* secours = activityByKey("secours");
    ASSERT_NE(secours, nullptr);
    EXPECT_EQ(secours->label, "Secours");
    EXPECT_EQ(secours->roles,
              (std::vector<std::string>{"Sauvetage / SOS", "Médical", "Ravito / réparation"}));
}

TEST(ActivityTaxonomyTest, ShortLabelIsThePartBeforeTheSlash) {
    EXPECT_EQ(shortLabel(*activityByKey("combat")), "Combat");
    EXPECT_EQ(shortLabel(*activityByKey("exploration")), "Exploration");
    EXPECT_EQ(shortLabel(*activityByKey("industrie")), "Industrie");
}

}  // namespace
}  // namespace veltrakin::matchmaking
