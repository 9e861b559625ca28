/*
 * Tests locale resolution, the L delegate, lookupL and pickText together. A chosen code or the
 * system list resolves by its language part to de, en, es or fr, and to English when nothing
 * matches.
 */
#include <gtest/gtest.h>

#include "app/l10n/l.h"
#include "app/l10n/l_delegate.h"
#include "app/l10n/locale_codes.h"
#include "app/l10n/texts.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::app {
namespace {

// One resolution case: the stored choice (none follows the system), the system's locale list in
// order, and the locale expected.
struct ResolutionCase {
    const char* name;
    std::optional<std::string> chosen;
    std::vector<std::string> system;
    std::string expected;
};

class LocaleResolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(LocaleResolution, PicksTheFirstSupportedLanguage) {
    const auto& c = GetParam();
    EXPECT_EQ(resolveLocale(preferredLocales(c.chosen, c.system)), c.expected);
}

// The cases show that only the language part counts, with region, script and a POSIX suffix
// ignored. They also show that the first supported system entry wins, that a stored choice
// replaces the system list, and that an unsupported stored choice falls to English rather than to
// the system.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleResolution,
    ::testing::Values(ResolutionCase{"ItalianThenFrench", std::nullopt, {"it", "fr"}, "fr"},
                      ResolutionCase{"ItalianAlone", std::nullopt, {"it"}, "en"},
                      ResolutionCase{"FrenchCanada", std::nullopt, {"fr-CA"}, "fr"},
                      ResolutionCase{"PosixForm", std::nullopt, {"de_AT.UTF-8"}, "de"},
                      ResolutionCase{
                          "ScriptAndRegion", std::nullopt, {"it-IT", "es-Latn-MX"}, "es"},
                      ResolutionCase{"NoSystemLanguages", std::nullopt, {}, "en"},
                      ResolutionCase{"ChoiceBeatsSystem", "de", {"fr"}, "de"},
                      ResolutionCase{"StoredItalianGivesEnglish", "it", {"fr"}, "en"}),
    [](const auto& info) { return info.param.name; });

TEST(LDelegate, SupportsTheFourLanguagesByLanguageCode) {
    EXPECT_TRUE(L::delegate.isSupported("de-AT"));
    EXPECT_TRUE(L::delegate.isSupported("fr-CA"));
    EXPECT_TRUE(L::delegate.isSupported("en"));
    EXPECT_TRUE(L::delegate.isSupported("es"));
    EXPECT_FALSE(L::delegate.isSupported("it"));
    // A delegate compared with itself asks for no reload.
    EXPECT_FALSE(L::delegate.shouldReload(L::delegate));
}

TEST(LDelegate, LoadCompletesAtOnceWithTheVariant) {
    // A scheduler is installed for the test's scope, yet the future is checked right after the
    // call, with no turn of the loop.
    engine::ManualScheduler loop;
    engine::ScopedScheduler scoped(loop);
    const auto loaded = L::delegate.load("fr-CA");
    ASSERT_TRUE(loaded.isReady());
    // A regional code loads the base-language variant, which names itself by the language code
    // alone.
    EXPECT_EQ(loaded.value()->localeName(), "fr");
    EXPECT_NE(dynamic_cast<const LFr*>(loaded.value()), nullptr);
}

TEST(LookupL, GivesEachVariantWithItsName) {
    for (const char* code : {"de", "en", "es", "fr"}) {
        EXPECT_EQ(lookupL(code).localeName(), code);
    }
    EXPECT_NE(dynamic_cast<const LDe*>(&lookupL("de-CH")), nullptr);
}

TEST(LookupL, RejectsOtherLanguages) {
    try {
        lookupL("it-IT");
        FAIL() << "no error";
    } catch (const ToolkitError& e) {
        // rfind with start 0 checks that the message begins with this text; anything after it may
        // vary.
        EXPECT_EQ(std::string(e.what()).rfind(
                      "L.delegate failed to load unsupported locale \"it-IT\"", 0),
                  0u);
    }
}

TEST(PickText, FrenchSpanishEnglishElseGerman) {
    // Aggregate order is en, de, fr, es, so each text equals its language code.
    const Texts4 texts{"en", "de", "fr", "es"};
    EXPECT_EQ(pickText(lookupL("fr"), texts), "fr");
    EXPECT_EQ(pickText(lookupL("es"), texts), "es");
    EXPECT_EQ(pickText(lookupL("en"), texts), "en");
    EXPECT_EQ(pickText(lookupL("de"), texts), "de");
}

}  // namespace
}  // namespace veltrakin::app
