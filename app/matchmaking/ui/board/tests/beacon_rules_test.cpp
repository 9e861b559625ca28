// How a beacon is shown: the card, the legend, the pulse rule, the detail,
// and the My channels rows.
#include <gtest/gtest.h>

#include "app/l10n/l.h"
#include "app/matchmaking/ui/board/beacon_rules.h"
#include "app/matchmaking/ui/board/my_channels_rules.h"
#include "app/matchmaking/ui/shown_text.h"
#include "board_test_support.h"

namespace veltrakin::matchmaking {
namespace {

using testing::beacon;
using testing::session;

// English, which most cases use.
const app::L& en() {
    return app::lookupL("en");
}
// One hour after the clock's epoch; every age below is measured from here. For example, 3'600'000
// − 45'000 ms is 45 s before kNow.
const auto kNow = std::chrono::system_clock::time_point(std::chrono::hours(1));

// The palette is process-wide; each test that changes it puts it back.
struct PaletteGuard {
    // The destructor hands saved back to setCurrent, so the palette is restored even when an
    // ASSERT ends the test early.
    const app::AppPalette& saved = app::AppColors::current();
    ~PaletteGuard() { app::AppColors::setCurrent(saved); }
};

// The baseline card: an activity beacon from the helper, neither selected nor the player's own.
// The role is the title, and the subtitle joins the activity's label and the note with " · ".
// Activity beacons neither glow nor pulse.
TEST(BeaconCard, ActivityBeaconWithRoleAndNote) {
    auto listing = beacon("b1");
    listing.note = "mic required";
    const auto card = cardContent(en(), listing, false, false, kNow);
    EXPECT_EQ(card.title, isolatedText("Escorte"));
    EXPECT_EQ(card.tag, "Activity");
    EXPECT_EQ(card.subtitle, "Combat / sécurité · " + isolatedText("mic required"));
    EXPECT_EQ(card.symbol, BeaconSymbol::crosshair);
    EXPECT_EQ(card.color, app::AppColors::accent());
    EXPECT_EQ(card.glow, std::nullopt);
    EXPECT_EQ(card.borderColor, app::AppColors::border());
    EXPECT_EQ(card.borderWidth, 1);
    EXPECT_EQ(card.pill, "Join");
    EXPECT_TRUE(card.pillJoins);
    EXPECT_FALSE(pulseRuns(listing.beaconType, false));
}

// With no role, the title falls back to the note; an urgent beacon then has no subtitle and its
// pill reads "Respond". A role of spaces counts as empty, and with no note the title and tag are
// both the urgency label.
TEST(BeaconCard, TitleFallsBackToNoteThenUrgencyLabel) {
    auto urgent = beacon("u", BeaconType::medical, "autre");
    urgent.role = "";
    urgent.note = "Down near Yela";
    const auto card = cardContent(en(), urgent, false, false, kNow);
    EXPECT_EQ(card.title, isolatedText("Down near Yela"));
    EXPECT_EQ(card.subtitle, std::nullopt);
    EXPECT_EQ(card.pill, "Respond");

    auto blank = beacon("b", BeaconType::combat);
    blank.role = "   ";
    const auto blankCard = cardContent(en(), blank, false, false, kNow);
    EXPECT_EQ(blankCard.title, "Urgent");
    EXPECT_EQ(blankCard.tag, "Urgent");
}

// A key outside the taxonomy is shown as its raw key, isolated, with the generic group symbol.
TEST(BeaconCard, UnknownActivityShowsItsKeyAndAGroup) {
    const auto card =
        cardContent(en(), beacon("b", BeaconType::activity, "racing"), false, false, kNow);
    EXPECT_EQ(card.subtitle, isolatedText("racing"));
    EXPECT_EQ(card.symbol, BeaconSymbol::group);
}

// The seat count picks a plural form per locale. French 0 takes the singular "place", while German
// 0 takes the plural "Plätze".
TEST(BeaconCard, SeatsFollowThePluralRules) {
    struct Case {
        const char* locale;
        std::int64_t headcount;
        std::string seats;
    };
    for (const auto& c : std::vector<Case>{{"en", 1, "1 spot total"},
                                           {"en", 5, "5 spots total"},
                                           {"de", 1, "1 Platz gesamt"},
                                           {"fr", 1, "1 place au total"},
                                           // French counts 0 as "one": its own number.
                                           {"fr", 0, "0 place au total"},
                                           {"de", 0, "0 Plätze gesamt"},
                                           {"fr", 3, "3 places au total"},
                                           {"es", 2, "2 plazas en total"}}) {
        auto listing = beacon("b");
        listing.headcount = c.headcount;
        EXPECT_EQ(cardContent(app::lookupL(c.locale), listing, false, false, kNow).seats, c.seats);
    }
}

// A record may hold any creation time up to 8,640,000,000,000,000 ms either
// side of 1970, far beyond what the clock's own time points reach.
TEST(BeaconCard, AgeOfACreationTimeFarFromNow) {
    struct Case {
        std::int64_t createdMillis;
        const char* age;
    };
    // A creation time after now reads "just now". −kMaxInstantMillis is 8.64e15 ms, which divided
    // by 86,400,000 ms a day gives 100,000,000 days. 32,503,680,000,000 ms is 376,200 days, and 45
    // s old rounds down to "0 min ago".
    for (const Case& c : std::vector<Case>{
             {kMaxInstantMillis, "just now"},
             {32'503'680'000'000, "just now"},  // 3000-01-01
             {-kMaxInstantMillis, "100000000 d ago"},
             {3'600'000 - 32'503'680'000'000, "376200 d ago"},  // 376,200 days before
             {3'600'000 - 45'000, "0 min ago"},
         }) {
        const auto listing = beacon("b", BeaconType::activity, "combat", c.createdMillis);
        // Streaming createdMillis names the failing case in the output.
        EXPECT_EQ(cardContent(en(), listing, false, false, kNow).age, c.age) << c.createdMillis;
    }
}

// An empty language stays "", while an empty reward and an absent system give no chip at all;
// present texts are isolated.
TEST(BeaconCard, ChipsOnlyForPresentTexts) {
    auto listing = beacon("b", BeaconType::combat);
    listing.language = "";
    listing.reward = "";
    listing.system = std::nullopt;
    auto card = cardContent(en(), listing, false, false, kNow);
    EXPECT_EQ(card.language, "");
    EXPECT_EQ(card.reward, std::nullopt);
    EXPECT_EQ(card.system, std::nullopt);
    listing.reward = "5000";
    listing.system = "Stanton";
    card = cardContent(en(), listing, false, false, kNow);
    EXPECT_EQ(card.reward, isolatedText("5000"));
    EXPECT_EQ(card.system, isolatedText("Stanton"));
}

// A right-to-left override in another player's note would turn "evil" into
// "live" and reorder the separator and what follows; control characters
// would show as boxes or break the line.
TEST(BeaconCard, OtherPlayersTextIsIsolatedWithoutControls) {
    // Bidi and control characters are dropped, but the printable rest stays: "\x1B[31m5000" keeps
    // "[31m5000". On the card the newline becomes a space.
    auto listing = beacon("b1");
    listing.role = "\u202Eevil\x01";
    listing.note = "line\none\u2066";
    listing.language = "fr\u202D";
    listing.reward = "\x1B[31m5000";
    listing.system = "\u200FPyro";
    const auto card = cardContent(en(), listing, false, false, kNow);
    EXPECT_EQ(card.title, "\u2068evil\u2069");
    EXPECT_EQ(card.subtitle, "Combat / sécurité · \u2068line one\u2069");
    EXPECT_EQ(card.language, "\u2068fr\u2069");
    EXPECT_EQ(card.reward, "\u2068[31m5000\u2069");
    EXPECT_EQ(card.system, "\u2068Pyro\u2069");

    const auto detail = detailContent(en(), listing, std::nullopt, kNow);
    EXPECT_EQ(listingHeadline(en(), listing), "\u2068evil\u2069");
    EXPECT_EQ(detail.note, "\u2068line\u2069\n\u2068one\u2069");  // one isolate a line
    EXPECT_EQ(detail.rows[0].value, "\u2068fr\u2069");

    listing.role = "";
    listing.note = "\u202E\u202E";  // nothing left to show
    EXPECT_EQ(cardContent(en(), listing, false, false, kNow).title, "");
}

// The player's own beacon (fourth argument true) gets its own pill, and pressing that pill does
// not join.
TEST(BeaconCard, OwnBeaconPillIsATapOnTheCard) {
    const auto card = cardContent(app::lookupL("fr"), beacon("b"), false, true, kNow);
    EXPECT_EQ(card.pill, "Ma balise");
    EXPECT_FALSE(card.pillJoins);
}

// A medical card's border is danger at 45% and its glow danger at 12%. Selection swaps the border
// for the accent colour at width 2 and keeps the glow.
TEST(BeaconCard, FrameAndGlowByTypeAndSelection) {
    const auto medical = beacon("m", BeaconType::medical);
    const auto plain = cardContent(en(), medical, false, false, kNow);
    EXPECT_EQ(plain.borderColor, withOpacity(app::AppColors::danger, 0.45));
    EXPECT_EQ(plain.glow, withOpacity(app::AppColors::danger, 0.12));
    const auto selected = cardContent(en(), medical, true, false, kNow);
    EXPECT_EQ(selected.borderColor, app::AppColors::accent());
    EXPECT_EQ(selected.borderWidth, 2);
    EXPECT_EQ(selected.glow, plain.glow);  // still glows in its own colour
}

// For combat, medical and transport the symbol ignores the activity; for activity it uses the
// activity's own icon, so "cargo" gives box. Activity beacons and transport are labelled by their
// type's name, while combat and medical get urgency words.
TEST(BeaconLooks, SymbolsColoursAndLabelsPerType) {
    EXPECT_EQ(beaconIcon(BeaconType::combat, "cargo"), BeaconSymbol::shield);
    EXPECT_EQ(beaconIcon(BeaconType::medical, "cargo"), BeaconSymbol::medicalStar);
    EXPECT_EQ(beaconIcon(BeaconType::transport, "cargo"), BeaconSymbol::lorry);
    EXPECT_EQ(beaconIcon(BeaconType::activity, "cargo"), BeaconSymbol::box);
    EXPECT_EQ(activityIcon("industrie"), BeaconSymbol::construction);
    EXPECT_EQ(activityIcon("secours"), BeaconSymbol::healing);
    EXPECT_EQ(activityIcon("exploration"), BeaconSymbol::compass);
    EXPECT_EQ(activityIcon("Combat"), BeaconSymbol::group);  // keys match exactly
    EXPECT_EQ(beaconUrgencyLabel(app::lookupL("es"), BeaconType::medical), "Crítico");
    EXPECT_EQ(beaconUrgencyLabel(app::lookupL("de"), BeaconType::combat), "Dringend");
    EXPECT_EQ(beaconUrgencyLabel(app::lookupL("fr"), BeaconType::activity), "Activité");
    EXPECT_EQ(beaconUrgencyLabel(app::lookupL("es"), BeaconType::transport), "Transporte");
}

// Activity and combat take the current palette's accent and warn, while medical and transport keep
// danger and kTransportColor across palettes.
TEST(BeaconLooks, APaletteChangeRecoloursActivityAndCombatOnly) {
    PaletteGuard guard;
    app::AppColors::setCurrent(app::kCinderVale);
    const auto before = std::vector<app::Argb>{
        beaconColor(BeaconType::activity), beaconColor(BeaconType::combat),
        beaconColor(BeaconType::medical), beaconColor(BeaconType::transport)};
    app::AppColors::setCurrent(app::kBlack);
    EXPECT_EQ(beaconColor(BeaconType::activity), app::kBlack.accent);
    EXPECT_EQ(beaconColor(BeaconType::combat), app::kBlack.warn);
    EXPECT_EQ(beaconColor(BeaconType::medical), before[2]);
    EXPECT_EQ(beaconColor(BeaconType::transport), before[3]);
    EXPECT_EQ(before[3], kTransportColor);
    EXPECT_EQ(before[2], app::AppColors::danger);
}

// The second argument is reduced motion: with it on, an urgent card stops pulsing.
TEST(BeaconLooks, PulseOnlyForUrgentCardsWithMotion) {
    EXPECT_TRUE(pulseRuns(BeaconType::combat, false));
    EXPECT_FALSE(pulseRuns(BeaconType::combat, true));
    EXPECT_FALSE(pulseRuns(BeaconType::activity, false));
}

// The title is in capitals, and each entry's colour must equal beaconColor for its type.
TEST(BeaconLegend, FourEntriesInAscendingUrgency) {
    const auto legend = beaconLegend(app::lookupL("de"));
    EXPECT_EQ(legend.title, "SIGNALE");
    std::vector<std::string> names;
    for (const auto& entry : legend.entries) {
        names.push_back(entry.name);
        EXPECT_EQ(entry.color, beaconColor(entry.type));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Aktivität", "Transport", "Kampf", "Medizinisch"}));
}

// Unlike the card title, the headline never falls back to the note: without a role it is the
// urgency label.
TEST(BeaconDetail, HeadlineIgnoresTheNote) {
    auto listing = beacon("b", BeaconType::medical);
    EXPECT_EQ(listingHeadline(en(), listing), isolatedText("Escorte"));
    listing.role = "";
    listing.note = "Help";
    EXPECT_EQ(listingHeadline(en(), listing), "Critical");
}

// A calm beacon in French shows three rows and a note block. An urgent transport beacon with
// reward and system shows five rows, moves its note into the subtitle and drops the block. A uid
// equal to the poster makes the viewer the owner, with no answer button.
TEST(BeaconDetail, RowsSubtitleAndNoteBlock) {
    auto calm = beacon("b");
    calm.note = "mic";
    auto detail = detailContent(app::lookupL("fr"), calm, std::nullopt, kNow);
    std::vector<std::string> labels;
    for (const auto& row : detail.rows) {
        labels.push_back(row.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Langue", "Places", "Quand"}));
    EXPECT_EQ(detail.subtitle, "Combat / sécurité");
    EXPECT_EQ(detail.note, isolatedText("mic"));
    EXPECT_FALSE(detail.owner);  // nobody signed in
    EXPECT_EQ(detail.answer, "Rejoindre");

    auto urgent = beacon("u", BeaconType::transport);
    urgent.note = "Stuck";
    urgent.reward = "10k";
    urgent.system = "Pyro";
    detail = detailContent(en(), urgent, std::string("poster"), kNow);
    ASSERT_EQ(detail.rows.size(), 5u);
    EXPECT_EQ(detail.rows[1].label, "Reward");
    EXPECT_EQ(detail.rows[2].value, "2");
    EXPECT_EQ(detail.rows[3].value, isolatedText("Pyro"));
    EXPECT_EQ(detail.subtitle, isolatedText("Stuck"));
    EXPECT_EQ(detail.note, std::nullopt);
    EXPECT_TRUE(detail.owner);
    EXPECT_EQ(detail.answer, "");
}

// With a capacity the text is "members/capacity"; with capacity 0 it is the member count online,
// and German keeps the word "online".
TEST(MyChannels, OccupancyInFourLanguages) {
    const auto full = session("s", "me", {"a", "b", "c"}, 4, std::nullopt);
    EXPECT_EQ(occupancyText(en(), full), "3/4");
    const auto open = session("s", "me", {"a", "b"}, 0, std::nullopt);
    EXPECT_EQ(occupancyText(en(), open), "2 online");
    EXPECT_EQ(occupancyText(app::lookupL("de"), open), "2 online");
    EXPECT_EQ(occupancyText(app::lookupL("fr"), open), "2 en ligne");
    EXPECT_EQ(occupancyText(app::lookupL("es"), open), "2 en línea");
}

// The buttons' actions in their order, for comparing whole rows at once.
std::vector<ChannelAction> actions(const ChannelRow& row) {
    std::vector<ChannelAction> out;
    for (const auto& button : row.buttons) {
        out.push_back(button.action);
    }
    return out;
}

// Poster rows always open with openDiscord and end with closeSession. In session with a free seat
// adds relist, and no free seat adds freeAbsentSeats; recruiting with a free seat adds neither. A
// closed beacon counts as in session, and so does a full session without a status.
TEST(MyChannels, ThePostersButtonTable) {
    using A = ChannelAction;
    using V = std::vector<A>;
    struct Case {
        Match match;
        bool inSession;
        V buttons;
    };
    for (const auto& c : std::vector<Case>{
             // in session with a free seat
             {session("s", "me", {"me"}, 4, "inSession"), true,
              V{A::openDiscord, A::relist, A::closeSession}},
             // in session, no free seat (no mirrored status)
             {session("s", "me", {"me", "b"}, 2, std::nullopt), true,
              V{A::openDiscord, A::freeAbsentSeats, A::closeSession}},
             // recruiting, no free seat
             {session("s", "me", {"me", "b"}, 2, "recruiting"), false,
              V{A::openDiscord, A::freeAbsentSeats, A::closeSession}},
             // recruiting with a free seat
             {session("s", "me", {"me"}, 4, "recruiting"), false,
              V{A::openDiscord, A::closeSession}},
             // its beacon closed: nobody is recruited any more
             {session("s", "me", {"me"}, 4, "closed"), true,
              V{A::openDiscord, A::relist, A::closeSession}},
             {session("s", "me", {"me", "b"}, 2, "closed"), true,
              V{A::openDiscord, A::freeAbsentSeats, A::closeSession}},
         }) {
        const auto rows = channelRows(en(), std::string("me"), {c.match});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_TRUE(rows[0].poster);
        EXPECT_EQ(rows[0].inSession, c.inSession);
        EXPECT_EQ(rows[0].status, c.inSession ? "In session" : "Recruiting");
        EXPECT_EQ(actions(rows[0]), c.buttons);
    }
    // Re-list names the beacon, the others the session.
    const auto rows =
        channelRows(en(), std::string("me"), {session("s", "me", {}, 4, "inSession")});
    EXPECT_EQ(rows[0].buttons[0].argument, "v1");
    EXPECT_EQ(rows[0].buttons[1].argument, "L-s");
    EXPECT_EQ(rows[0].buttons[2].argument, "s");
    EXPECT_EQ(rows[0].buttons[2].label, "Close session");
}

// Another player's session gives its member openDiscord and leave. The session with an empty voice
// channel id (last argument "") gives no row, and with no uid there are no rows.
TEST(MyChannels, MembersOpenOrLeaveAndRowsNeedAChannel) {
    const std::vector<Match> matches{session("a", "other", {"me"}, 4, "inSession"),
                                     session("b", "other", {"me"}, 0, std::nullopt, "")};
    const auto rows = channelRows(app::lookupL("es"), std::string("me"), matches);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].poster);
    EXPECT_EQ(actions(rows[0]),
              (std::vector<ChannelAction>{ChannelAction::openDiscord, ChannelAction::leave}));
    EXPECT_EQ(rows[0].buttons[1].label, "Salir de la sala");
    EXPECT_TRUE(channelRows(en(), std::nullopt, matches).empty());
    EXPECT_EQ(channelTexts(app::lookupL("fr")).heading, "MES SALONS");
}

TEST(MyChannels, DiscordAddresses) {
    const VoiceChannelSettings settings{"123", "discord.test"};
    EXPECT_EQ(discordClientChannelUrl(settings, "9"), "discord://-/channels/123/9");
    EXPECT_EQ(discordWebChannelUrl(settings, "9"), "https://discord.test/channels/123/9");
}

}  // namespace
}  // namespace veltrakin::matchmaking
