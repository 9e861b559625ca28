/*
 * Tests the theme and locale controllers against three preferences stores: one in memory, one that
 * fails every call, and a QSettings file. Each test builds controllers over a store, calls load or
 * a pick, and turns the manual scheduler until idle. It then checks four things: the applied
 * palette or locale, the current palette in AppColors, how often listeners were notified, and what
 * "ui_theme" and "ui_locale" hold in the store. The failure tests capture reports through
 * RouteCapture and compare their tags and text.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/locale_controller.h"
#include "app/platform/qsettings_preferences.h"
#include "app/root/tests/fake_preferences.h"
#include "app/root/view_startup.h"
#include "app/theme_controller.h"
#include "route_capture.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::app {
namespace {

using testing::FailingPreferences;
using testing::MemoryPreferences;

class ControllersTest : public ::testing::Test {
  protected:
    // The current palette in AppColors is process-wide and the theme controller changes it, so it
    // is reset to Cinder Vale on both sides to keep one test's palette out of the next.
    void SetUp() override { AppColors::setCurrent(kCinderVale); }
    void TearDown() override { AppColors::setCurrent(kCinderVale); }

    // Drains the scheduler, then fails the test if the future is still pending. ASSERT inside a
    // helper only returns from the helper, so the calling test goes on after a failure here.
    template <typename T>
    void await(const engine::Future<T>& future) {
        loop.runUntilIdle();
        ASSERT_TRUE(future.isReady());
        future.value();
    }

    engine::ManualScheduler loop;
    // Declared after loop, so it is destroyed before the scheduler it installs.
    engine::ScopedScheduler scoped{loop};
    std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
};

// stored is what "ui_theme" holds before the load (nullopt: the key is absent); palette is the key
// expected afterwards.
struct StoredKey {
    std::optional<std::string> stored;
    std::string palette;
};

class PaletteKeys : public ControllersTest, public ::testing::WithParamInterface<StoredKey> {};

TEST_P(PaletteKeys, LoadAppliesTheStoredPalette) {
    if (GetParam().stored) {
        prefs->values["ui_theme"] = *GetParam().stored;
    }
    ThemeController themes(prefs);
    int notified = 0;
    themes.addListener([&] { ++notified; });
    await(themes.load());
    EXPECT_EQ(themes.palette().key, GetParam().palette);
    EXPECT_EQ(AppColors::current().key, GetParam().palette);
    EXPECT_EQ(notified, 1);
    // Loading never writes: an unknown stored key stays as it was.
    if (GetParam().stored) {
        EXPECT_EQ(prefs->values.at("ui_theme"), *GetParam().stored);
    } else {
        EXPECT_TRUE(prefs->values.empty());
    }
}

// Only "bh" and "dm" come back as stored. Absent, "CV", "" and "old-key" all end as "cv", and the
// store keeps whatever it held.
INSTANTIATE_TEST_SUITE_P(Cases, PaletteKeys,
                         ::testing::Values(StoredKey{std::nullopt, "cv"}, StoredKey{"bh", "bh"},
                                           StoredKey{"dm", "dm"}, StoredKey{"CV", "cv"},
                                           StoredKey{"", "cv"}, StoredKey{"old-key", "cv"}));

// Kdriftmark is passed at construction, yet an unknown pick still resolves to "cv", and "cv"
// rather than the requested key is what gets written.
TEST_F(ControllersTest, UnknownPickAppliesCinderValeAndStoresCv) {
    ThemeController themes(prefs, kDriftmark);
    await(themes.setThemeKey("nebula"));
    EXPECT_EQ(themes.palette().key, "cv");
    EXPECT_EQ(prefs->values.at("ui_theme"), "cv");
}

// With writes held, both listeners have already run in pick order and the palette is already
// current while both write futures are still pending and the store is empty. Only release()
// completes the writes.
TEST_F(ControllersTest, PicksApplyAndNotifyBeforeTheWriteCompletes) {
    prefs->holdWrites = true;
    ThemeController themes(prefs);
    LocaleController locales(prefs);
    std::vector<std::string> seen;
    themes.addListener([&] { seen.push_back("theme " + AppColors::current().key); });
    locales.addListener([&] { seen.push_back("locale " + locales.locale().value_or("-")); });

    auto themeWrite = themes.setThemeKey("dm");
    auto localeWrite = locales.setLocale("de");
    loop.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"theme dm", "locale de"}));
    EXPECT_FALSE(themeWrite.isReady());
    EXPECT_FALSE(localeWrite.isReady());
    EXPECT_TRUE(prefs->values.empty());

    prefs->release();
    await(themeWrite);
    await(localeWrite);
    EXPECT_EQ(prefs->values.at("ui_theme"), "dm");
    EXPECT_EQ(prefs->values.at("ui_locale"), "de");
}

// An absent key and an empty string both read as no choice, which means following the system; an
// unknown language such as "it" is kept.
TEST_F(ControllersTest, StoredLocaleChoices) {
    LocaleController locales(prefs);
    await(locales.load());
    EXPECT_EQ(locales.locale(), std::nullopt);

    prefs->values["ui_locale"] = "";
    await(locales.load());
    EXPECT_EQ(locales.locale(), std::nullopt);

    // A language of a newer version is held as it is.
    prefs->values["ui_locale"] = "it";
    await(locales.load());
    EXPECT_EQ(locales.locale(), std::optional<std::string>("it"));
}

// Three stores over one ini file stand in for restarts, each scope dropping its controllers and
// store. The palette is reset between the first two scopes, so the "bh" seen afterwards must come
// from the load.
TEST_F(ControllersTest, BothChoicesSurviveARestart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("prefs.ini");
    {
        auto store = std::make_shared<platform::QSettingsPreferences>(file);
        LocaleController locales(store);
        ThemeController themes(store);
        await(locales.load());
        await(themes.load());
        await(locales.setLocale("es"));
        await(themes.setThemeKey("bh"));
    }
    AppColors::setCurrent(kCinderVale);
    {
        auto store = std::make_shared<platform::QSettingsPreferences>(file);
        LocaleController locales(store);
        ThemeController themes(store);
        await(locales.load());
        await(themes.load());
        EXPECT_EQ(locales.locale(), std::optional<std::string>("es"));
        EXPECT_EQ(themes.palette().key, "bh");
        EXPECT_EQ(AppColors::current().key, "bh");
        // Following the system again removes the choice.
        await(locales.setLocale(std::nullopt));
    }
    {
        auto store = std::make_shared<platform::QSettingsPreferences>(file);
        LocaleController locales(store);
        await(locales.load());
        EXPECT_EQ(locales.locale(), std::nullopt);
        // A ready read of the removed key yields an empty optional, so clearing the choice removed
        // the key rather than storing an empty value.
        EXPECT_FALSE(store->getString("ui_locale").value().has_value());
    }
}

// The palette is set to Driftmark first, so seeing "cv" afterwards proves the failed theme load
// applied the controller's own palette instead of leaving the previous one.
TEST_F(ControllersTest, FailingStoreAtLoadIsReportedUnderItsTags) {
    veltrakin::testing::RouteCapture route;
    auto failing = std::make_shared<FailingPreferences>();
    LocaleController locales(failing);
    ThemeController themes(failing);
    AppColors::setCurrent(kDriftmark);  // whatever was current before the fallback

    await(loadLocaleChoice(&locales));
    await(loadThemeChoice(&themes));
    loop.runUntilIdle();

    ASSERT_EQ(route.entries.size(), 2u);
    EXPECT_EQ(route.entries[0].tag, "localeLoad");
    EXPECT_EQ(route.entries[0].text, "store unavailable");
    EXPECT_EQ(route.entries[1].tag, "themeLoad");
    EXPECT_EQ(locales.locale(), std::nullopt);
    EXPECT_EQ(AppColors::current().key, "cv");
}

// The picks still apply in memory even though every write fails; since nothing awaits the write
// futures, both errors are reported under "zone".
TEST_F(ControllersTest, FailingWriteAfterAPickReachesTheZoneGuard) {
    veltrakin::testing::RouteCapture route;
    auto failing = std::make_shared<FailingPreferences>();
    ThemeController themes(failing);
    LocaleController locales(failing);
    // Picks are not awaited: the failures go to the zone guard.
    themes.setThemeKey("dm");
    locales.setLocale("fr");
    loop.runUntilIdle();
    EXPECT_EQ(themes.palette().key, "dm");
    EXPECT_EQ(locales.locale(), std::optional<std::string>("fr"));
    ASSERT_EQ(route.entries.size(), 2u);
    EXPECT_EQ(route.entries[0].tag, "zone");
    EXPECT_EQ(route.entries[1].tag, "zone");
}

}  // namespace
}  // namespace veltrakin::app
