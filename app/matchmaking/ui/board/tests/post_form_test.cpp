// The posting form's rules: the beacon it builds, the submit checks' order
// and the stepper's ends.
#include <gtest/gtest.h>

#include "app/l10n/l.h"
#include "app/matchmaking/ui/board/post_form.h"
#include "app/matchmaking/ui/text_units.h"

namespace veltrakin::matchmaking {
namespace {

// A default-constructed form yields a French "combat" escort listing for two people, lasting three
// hours without approval, and it passes the submit checks.
TEST(PostForm, AFreshFormSendsTheDefaults) {
    const PostForm form;
    NewListing expected;
    expected.activity = "combat";
    expected.role = "Escorte";
    expected.language = "fr";
    expected.beaconType = BeaconType::activity;
    expected.headcount = 2;
    expected.note = "";
    expected.ttl = std::chrono::hours(3);
    expected.requiresApproval = false;
    EXPECT_EQ(form.newListing(), expected);
    EXPECT_EQ(submitCheck(form, true, false), SubmitCheck::send);
}

// Choosing an activity sets the role to that activity's first role. Switching the beacon type away
// and back changes neither field.
TEST(PostForm, ActivityResetsTheRoleAndTheTypeKeepsBoth) {
    PostForm form;
    form.chooseActivity("industrie");
    EXPECT_EQ(form.role, "Minage");
    form.beaconType = BeaconType::medical;
    form.beaconType = BeaconType::activity;
    EXPECT_EQ(form.activity, "industrie");
    EXPECT_EQ(form.role, "Minage");
    EXPECT_EQ(form.roles(), (std::vector<std::string>{"Minage", "Salvage", "Raffinage"}));
    form.role = "Escorte";  // not a role of this activity: the dropdown shows the first
    // shownRole() falls back to the first entry of roles() when the stored role is not one of
    // them.
    EXPECT_EQ(form.shownRole(), "Minage");
    form.activity = "inconnue";
    // An activity with no known roles offers only "Autre".
    EXPECT_EQ(form.roles(), (std::vector<std::string>{"Autre"}));
}

// An urgent type sends activity "autre" with an empty role. The trimmed situation becomes the
// note, a reward of blanks only becomes nullopt, and the system is trimmed.
TEST(PostForm, UrgentBeaconTrimsAndDropsBlanks) {
    PostForm form;
    form.beaconType = BeaconType::medical;
    form.setSituation("  Down near Yela  ");
    form.reward = "   ";
    form.system = " Stanton ";
    const auto listing = form.newListing();
    EXPECT_EQ(listing.activity, "autre");
    EXPECT_EQ(listing.role, "");
    EXPECT_EQ(listing.beaconType, BeaconType::medical);
    EXPECT_EQ(listing.note, "Down near Yela");
    EXPECT_EQ(listing.reward, std::nullopt);
    EXPECT_EQ(listing.system, "Stanton");
}

// The beacon type picks which fields go out. An urgent type sends the situation as the note, plus
// the reward. The activity type sends the note field and no reward.
TEST(PostForm, HiddenFieldsAreNotSent) {
    PostForm form;
    form.note = "activity note";
    form.reward = "5000";
    form.beaconType = BeaconType::combat;
    form.setSituation("Ambush");
    EXPECT_EQ(form.newListing().note, "Ambush");  // not the activity's note
    EXPECT_EQ(form.newListing().reward, "5000");
    form.beaconType = BeaconType::activity;
    EXPECT_EQ(form.newListing().note, "activity note");
    EXPECT_EQ(form.newListing().reward, std::nullopt);  // the urgent reward stays out
    EXPECT_EQ(form.situation, "Ambush");                // and both texts are kept
}

// With the second argument false the answer is close, whatever else holds. With it true, a third
// argument of true gives limitReached before the blank situation is looked at, and only then does
// situationMissing come.
TEST(PostForm, ChecksInOrder) {
    PostForm urgent;
    urgent.beaconType = BeaconType::transport;
    urgent.setSituation("   ");
    EXPECT_EQ(submitCheck(urgent, false, true), SubmitCheck::close);
    EXPECT_EQ(submitCheck(urgent, true, true), SubmitCheck::limitReached);  // before the situation
    EXPECT_EQ(submitCheck(urgent, true, false), SubmitCheck::situationMissing);
    urgent.situationError = "shown";
    urgent.setSituation("x");
    // setSituation clears a situation error already shown.
    EXPECT_EQ(urgent.situationError, std::nullopt);
    EXPECT_EQ(submitCheck(urgent, true, false), SubmitCheck::send);
}

// The form keeps a text within the back end's limit as the fields count it:
// UTF-16 code units, never half a character.
TEST(PostForm, TextsAreCutToWholeCharactersWithinTheLimit) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string kept;
    };
    // A byte count would cut "ééé" at 2 to a single "é", since each is two bytes. The rocket is a
    // surrogate pair, so a limit of 2 leaves room only for "a". A huge input is cut to exactly
    // kMaxNoteLength.
    const Case cases[] = {
        {"abc", 3, "abc"},
        {"abcd", 3, "abc"},
        {"ééé", 2, "éé"},         // one unit each, two bytes
        {"a\U0001F680", 2, "a"},  // the rocket takes two units
        {"a\U0001F680", 3, "a\U0001F680"},
        {"", 0, ""},
        {std::string(1'000'000, 'x'), kMaxNoteLength, std::string(kMaxNoteLength, 'x')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firstUtf16Units(c.text, c.max), c.kept) << c.text.substr(0, 20);
    }
}

// The headcount starts at its lower end of 2, so decrement does nothing. Sixty increments stop at
// the upper end of 50.
TEST(PostForm, StepperStopsAtItsEnds) {
    PostForm form;
    EXPECT_FALSE(form.canDecrement());
    form.decrement();
    EXPECT_EQ(form.headcount, 2);
    EXPECT_TRUE(form.canIncrement());
    for (int i = 0; i < 60; ++i) {
        form.increment();
    }
    EXPECT_EQ(form.headcount, 50);
    EXPECT_FALSE(form.canIncrement());
    EXPECT_TRUE(form.canDecrement());
    form.headcount = 70;  // held to the range when sent
    // newListing clamps the out-of-range 70 down to 50.
    EXPECT_EQ(form.newListing().headcount, 50);
}

// The labels follow the chosen language, while keys and values such as "beaconMedical" and "fr/en"
// stay fixed. The Spanish limit text carries the limit of 1.
TEST(PostForm, OptionsAndTexts) {
    const auto options = postOptions(app::lookupL("de"));
    ASSERT_EQ(options.size(), 4u);
    EXPECT_EQ(options[2].key, "beaconMedical");
    EXPECT_EQ(options[2].label, "Medizinisch");
    EXPECT_EQ(postLanguageOptions()[2].value, "fr/en");
    EXPECT_EQ(postLanguageOptions()[2].label, "FR / EN");
    const auto texts = postTexts(app::lookupL("fr"));
    EXPECT_EQ(texts.systemLabel, "SYSTÈME (OPTIONNEL)");
    EXPECT_EQ(texts.less, "Moins");
    EXPECT_EQ(postTexts(app::lookupL("es")).limitReached,
              "Has alcanzado el límite de 1 balizas abiertas. Cierra una primero.");
}

}  // namespace
}  // namespace veltrakin::matchmaking
