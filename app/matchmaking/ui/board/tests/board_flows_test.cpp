// The board's screens and sheets on virtual time, with services whose calls
// stay in flight until the test answers them.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include <any>

#include "app/matchmaking/data/callable_exception.h"
#include "app/matchmaking/state_error.h"
#include "app/matchmaking/ui/board/board_rules.h"
#include "app/matchmaking/ui/board/card_pulse.h"
#include "app/matchmaking/ui/board/crew_screen.h"
#include "app/matchmaking/ui/board/join_flow.h"
#include "app/matchmaking/ui/board/post_form.h"
#include "app/matchmaking/ui/discord_required_sheet.h"
#include "app/matchmaking/ui/login_screen.h"
#include "app/platform/test/fake_reduced_motion.h"
#include "board_fakes.h"
#include "board_test_support.h"

namespace veltrakin::matchmaking {
namespace {

using testing::beacon;
using testing::session;
using S = std::vector<std::string>;

// Gives each test a window on virtual time, a fake auth service, the board's two holding
// repositories and a recording opener, all shared with the MatchmakingState built in SetUp. Each
// helper emits an event or delivers data and then runs the loop until idle, so every expectation
// after it sees the settled state.
struct BoardFixture : ::testing::Test {
    testing::TestWindow w;
    // Shared with the state so that emit and emitSignedOut on it drive the state's sign-in, as
    // signIn and signOut do below.
    std::shared_ptr<testing::FakeAuthService> auth = std::make_shared<testing::FakeAuthService>();
    // Its posts and held calls stay pending until a test calls succeed or fail with the key the
    // repository logged, such as "createListing" or "close b1".
    std::shared_ptr<testing::BoardListingRepository> listings =
        std::make_shared<testing::BoardListingRepository>();
    // Joins are held under "join <id>" and leave, free and relist calls under "leave <id>", "free
    // <id>" and "relist <id>"; tests answer them by those keys.
    std::shared_ptr<testing::BoardMatchRepository> matches =
        std::make_shared<testing::BoardMatchRepository>();
    // Built in SetUp after the fakes exist, and disposed in TearDown while the fakes and window
    // are still alive.
    std::unique_ptr<MatchmakingState> state;
    std::shared_ptr<testing::RecordingOpener> opener = std::make_shared<testing::RecordingOpener>();
    VoiceChannelSettings settings{"777", "discord.test"};

    void SetUp() override {
        state = std::make_unique<MatchmakingState>(auth, matches, listings);
        // Lets the state's first subscriptions settle before a test starts.
        w.loop.runUntilIdle();
    }
    void TearDown() override {
        // Disposing first and then running the loop lets any continuation that dispose schedules
        // run while the window and fakes still exist.
        state->dispose();
        w.loop.runUntilIdle();
    }
    // An empty discordId stands for an account with no linked voice account, which the join and
    // launch flows route to the Discord-required sheet instead of going on.
    void signIn(const std::string& uid, const std::string& discordId = "d-1") {
        auth->emit(uid, discordId);
        w.loop.runUntilIdle();
    }
    void signOut() {
        auth->emitSignedOut();
        w.loop.runUntilIdle();
    }
    void deliver(std::vector<Listing> board) {
        // Pushes a board snapshot into the listing watch that latest() returns, so after a
        // resubscribe only the newest watch feeds the state.
        listings->latest().add(std::move(board));
        w.loop.runUntilIdle();
    }
    void deliverSessions(std::vector<Match> sessions) {
        // Feeds the last match watch, for the same reason: an older watch no longer reaches the
        // state.
        matches->watches.back()->matches.add(std::move(sessions));
        w.loop.runUntilIdle();
    }
    std::shared_ptr<CrewScreenState> board() {
        // Each call builds a fresh screen on the window's root context, so two calls give two
        // independent screens.
        return CrewScreenState::create(w.context, *state, opener, settings);
    }
    // Returns an empty string when no page is open, so comparisons against a page name still work
    // on an empty stack.
    std::string topPage() const { return w.pages->top() ? w.pages->top()->name : ""; }
    std::string topSheet() const { return w.sheets->top() ? w.sheets->top()->name : ""; }
};

// --- opening a voice channel ---

TEST_F(BoardFixture, OpenVoiceChannelTriesTheWebAfterARefusalOnly) {
    struct Case {
        std::string client, web;
        bool result;
        std::size_t tries;
    };
    // The cases show the web address is tried only after the client answers "no": a client "yes"
    // stops at one try with true, and a client that throws also stops at one try, with false.
    for (const auto& c : std::vector<Case>{{"yes", "yes", true, 1},
                                           {"no", "yes", true, 2},
                                           {"no", "no", false, 2},
                                           {"no", "throw", false, 2},
                                           {"throw", "yes", false, 1}}) {
        // A fresh recorder for each case, so opened starts empty.
        testing::RecordingOpener recorder;
        recorder.answerByPrefix = {{"discord://", c.client}, {"https://", c.web}};
        auto answer = openVoiceChannel(recorder, settings, "55");
        w.loop.runUntilIdle();
        // The future succeeds even when an open throws; a failure reaches the caller as a false
        // result.
        ASSERT_TRUE(answer.succeeded());
        EXPECT_EQ(answer.result()->value(), c.result) << c.client << " " << c.web;
        ASSERT_EQ(recorder.opened.size(), c.tries);
        EXPECT_EQ(recorder.opened[0], "discord://-/channels/777/55");
        if (c.tries == 2) {
            EXPECT_EQ(recorder.opened[1], "https://discord.test/channels/777/55");
        }
    }
}

// --- the join flow and its sheet ---

TEST_F(BoardFixture, JoinRoutesSignInThenDiscordThenTheSheet) {
    // A medical beacon, which the join sheet receives as urgent below.
    const auto listing = beacon("b1", BeaconType::medical);
    auto flow = startJoinFlow(w.context, *state, listing);
    EXPECT_EQ(topPage(), kLoginPage);
    // First pass: the login page opens, and signing in without a Discord id then dismissing it
    // ends the flow with no sheet, so sign-in does not resume the join.
    signIn("u1", "");  // signing in there does not go on into the join
    w.pages->dismissTop();
    w.loop.runUntilIdle();
    EXPECT_TRUE(flow.isReady());
    EXPECT_TRUE(w.sheets->empty());

    // Second pass: signed in but not linked opens the Discord-required sheet; linking and
    // dismissing it ends the flow without a join call, as the empty joins log shows.
    flow = startJoinFlow(w.context, *state, listing);
    EXPECT_EQ(topSheet(), kDiscordRequiredSheet);
    signIn("u1", "d-1");
    w.sheets->dismissTop();
    w.loop.runUntilIdle();
    EXPECT_TRUE(flow.isReady());
    EXPECT_TRUE(w.sheets->empty());
    EXPECT_TRUE(matches->joins.log.empty());

    // Third pass: signed in and linked opens the join sheet, and the flow stays pending until that
    // sheet is dismissed.
    flow = startJoinFlow(w.context, *state, listing);
    ASSERT_EQ(topSheet(), kJoinSheet);
    const auto arguments = std::any_cast<JoinSheetArguments>(w.sheets->top()->arguments);
    EXPECT_EQ(arguments.listingId, "b1");
    EXPECT_TRUE(arguments.urgent);
    EXPECT_FALSE(flow.isReady());
    w.sheets->dismissTop();
    w.loop.runUntilIdle();
    EXPECT_TRUE(flow.isReady());
}

TEST_F(BoardFixture, JoinFlowOfAViewNoLongerShownOpensNothing) {
    signIn("u1");
    ShownScope scope;
    // A context within a scope that has ended stands for a view no longer shown; a flow started on
    // it is ready at once and opens nothing.
    const auto gone = w.context.within(scope);
    scope.end();
    auto flow = startJoinFlow(gone, *state, beacon("b1"));
    EXPECT_TRUE(flow.isReady());
    EXPECT_TRUE(w.sheets->empty());
}

// Opens the join sheet for "b1" on a signed-in account and records the display at every
// notification, so tests can check the sequence of states the sheet went through.
struct JoinSheetFixture : BoardFixture {
    // Starts as a copy of the window context and is replaced in open() by the context of the
    // opened sheet.
    ViewContext sheetContext{w.context};
    std::shared_ptr<JoinSheetState> sheet;
    std::vector<JoinDisplay> displays;

    void open(bool urgent = false) {
        signIn("u1");
        auto opened = w.context.openSheet(kJoinSheet);
        sheetContext = opened.context;
        sheet = JoinSheetState::create(sheetContext, *state, "b1", urgent, opener, settings);
        // Added before start() so the first connecting display is recorded too.
        sheet->addListener([this] { displays.push_back(sheet->view().display); });
        sheet->start();
    }
};

TEST_F(JoinSheetFixture, AFailureThenRetryShowsEachDisplayInTurn) {
    open();
    EXPECT_EQ(sheet->view().title, "Join the channel");
    // A CallableException with code "internal" turns the sheet to its failure display with a Retry
    // button.
    matches->joins.fail("join b1", CallableException("internal", "boom"));
    w.loop.runUntilIdle();
    EXPECT_EQ(sheet->view().message, "Could not join right now. Try again.");
    EXPECT_EQ(sheet->view().button, "Retry");
    // Retry issues a new join under the same key "join b1", which the next succeed answers.
    sheet->retry();
    matches->joins.succeed("join b1", JoinResult{JoinOutcome::requestSent, std::nullopt});
    w.loop.runUntilIdle();
    // One entry per notification: connecting, failure, connecting again after retry, then
    // requestSent.
    EXPECT_EQ(displays,
              (std::vector<JoinDisplay>{JoinDisplay::connecting, JoinDisplay::failure,
                                        JoinDisplay::connecting, JoinDisplay::requestSent}));
    EXPECT_EQ(sheet->view().heading, "Request sent");
    // The outcome is shown inside the sheet, not in a snack bar.
    EXPECT_EQ(w.snackBar(), "");
    sheet->close();
    EXPECT_TRUE(w.sheets->empty());
}

TEST_F(JoinSheetFixture, ClosedWhileConnectingThenFailingShowsNothing) {
    open(true);
    EXPECT_EQ(sheet->view().title, "Answer the SOS");
    // The sheet is dismissed while the join is still in flight; the later failure must add no
    // display and no snack bar.
    w.sheets->dismissTop();
    w.loop.runUntilIdle();
    matches->joins.fail("join b1", CallableException("deadline-exceeded", "late"));
    // After reset only the pending join's continuation keeps the sheet state alive; it must not
    // notify or show anything when the failure arrives.
    sheet.reset();  // the view is gone; only the call's continuation holds the state
    w.loop.runUntilIdle();
    EXPECT_EQ(displays, (std::vector<JoinDisplay>{JoinDisplay::connecting}));
    EXPECT_EQ(w.snackBar(), "");
    EXPECT_TRUE(w.sheets->empty());
}

TEST_F(JoinSheetFixture, ReadyChannelOpensDiscordAndReportsAFailedOpen) {
    open();
    // A channelReady result carrying channel "vc9" enables the Open Discord button.
    matches->joins.succeed("join b1", JoinResult{JoinOutcome::channelReady, "vc9"});
    w.loop.runUntilIdle();
    const auto view = sheet->view();
    EXPECT_EQ(view.display, JoinDisplay::channelReady);
    EXPECT_EQ(view.button, "Open Discord");
    EXPECT_TRUE(view.buttonEnabled);
    sheet->openChannel();
    w.loop.runUntilIdle();
    // Only the client address is opened, because the default opener answers "yes" to it.
    EXPECT_EQ(opener->opened, (S{"discord://-/channels/777/vc9"}));
    EXPECT_EQ(w.snackBar(), "");

    // With both addresses refused the open fails, which shows the manual-join snack bar while the
    // sheet stays open.
    opener->answerByPrefix = {{"discord://", "no"}, {"https://", "no"}};
    sheet->openChannel();
    w.loop.runUntilIdle();
    EXPECT_EQ(w.snackBar(), "Could not open Discord. Join the channel manually.");
    EXPECT_EQ(topSheet(), kJoinSheet);  // the sheet stays
}

// joinSheetView is checked directly with a language table, three flags and an optional result:
// channelReady without a channel id disables the button, full gives "Beacon full" with Close, and
// no result gives the connecting message with no button; with the first flag set the title is the
// SOS one.
TEST(JoinSheetView, OutcomesAndTheDisabledOpenButton) {
    const auto& en = app::lookupL("en");
    auto view = joinSheetView(en, false, false, false, JoinResult{JoinOutcome::channelReady, {}});
    EXPECT_EQ(view.display, JoinDisplay::channelReady);
    EXPECT_FALSE(view.buttonEnabled);
    view = joinSheetView(en, false, false, false, JoinResult{JoinOutcome::full, {}});
    EXPECT_EQ(view.heading, "Beacon full");
    EXPECT_EQ(view.button, "Close");
    view = joinSheetView(app::lookupL("de"), false, true, false, std::nullopt);
    EXPECT_EQ(view.message, "Verbinde mit dem Kanal...");
    EXPECT_EQ(view.button, "");
    EXPECT_EQ(joinSheetView(app::lookupL("es"), true, true, false, std::nullopt).title,
              "Responder al SOS");
}

// --- the posting form ---

struct PostFixture : BoardFixture {
    // The form's state, built on the context of its own page so that closing the page is seen by
    // it.
    std::shared_ptr<PostListingScreenState> form;

    void open() {
        // The page is pushed first so that success and sign-out have a page to close.
        auto opened = w.context.pushPage(kPostListingPage);
        form = PostListingScreenState::create(opened.context, *state);
    }
};

TEST_F(PostFixture, ADoublePressSendsOnePostAndSuccessClosesTheForm) {
    signIn("u1");
    deliver({});
    open();
    // The first submit is still in flight, so the second sends nothing: the log keeps one entry
    // and posting() stays true.
    form->submit();
    form->submit();
    EXPECT_EQ(listings->posts.log, (S{"createListing"}));
    EXPECT_TRUE(form->posting());
    // Success closes the page with no snack bar; nothing was entered, so the sent listing equals a
    // default PostForm's newListing.
    listings->posts.succeed("createListing", "new-id");
    w.loop.runUntilIdle();
    EXPECT_TRUE(w.pages->empty());
    EXPECT_EQ(w.snackBar(), "");
    ASSERT_EQ(listings->sent.size(), 1u);
    EXPECT_EQ(listings->sent[0], PostForm{}.newListing());
}

TEST_F(PostFixture, AFailedPostKeepsEverythingEntered) {
    signIn("u1");
    deliver({});
    open();
    form->setBeaconType(BeaconType::combat);
    form->setSituation("Ambush at Daymar");
    form->setReward("5000");
    // One increment gives the headcount of 3 checked below.
    form->increment();
    form->submit();
    // An "unauthenticated" failure shows the publish snack bar, keeps the page and keeps every
    // field entered.
    listings->posts.fail("createListing", CallableException("unauthenticated", "no"));
    w.loop.runUntilIdle();
    EXPECT_EQ(w.snackBar(), "Couldn't publish. Try again.");
    EXPECT_EQ(topPage(), kPostListingPage);
    EXPECT_EQ(form->form().situation, "Ambush at Daymar");
    EXPECT_EQ(form->form().headcount, 3);
    // Submitting again after the failure sends a second post, so the log grows to 2.
    form->submit();  // the player may send again
    EXPECT_EQ(listings->posts.log.size(), 2u);
    listings->posts.succeed("createListing", "id");
    w.loop.runUntilIdle();
}

TEST_F(PostFixture, LimitBeforeSituationAndSignedOutCloses) {
    signIn("u1");
    auto mine = beacon("m1");
    mine.posterUid = "u1";
    deliver({mine});
    open();
    form->setBeaconType(BeaconType::medical);
    // u1 already has one open beacon, so the limit refuses the post before the situation is
    // checked and no situation error is set.
    form->submit();
    EXPECT_EQ(w.snackBar(), "Limit of 1 open beacons reached. Close one first.");
    EXPECT_EQ(form->form().situationError, std::nullopt);
    // With an empty board the limit no longer applies; submitting with no situation sets the error
    // and notifies once.
    deliver({});
    int rebuilds = 0;
    form->addListener([&] { ++rebuilds; });
    form->submit();
    EXPECT_EQ(form->form().situationError, "Describe your situation to raise an SOS.");
    EXPECT_EQ(rebuilds, 1);
    // Only one of these two edits notifies, taking rebuilds from 1 to 2, and the error is gone
    // afterwards.
    form->setSituation("x");  // the first change after the error clears it
    form->setSituation("xy");
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(form->form().situationError, std::nullopt);
    EXPECT_TRUE(listings->posts.log.empty());

    signOut();
    // Submitting while signed out closes the form without posting.
    form->submit();
    EXPECT_TRUE(w.pages->empty());
    EXPECT_TRUE(listings->posts.log.empty());
}

TEST_F(PostFixture, APostAnsweredAfterThePageClosedShowsNothing) {
    signIn("u1");
    deliver({});
    open();
    form->submit();
    // The page closes before the post answers; the later failure shows no snack bar.
    w.pages->dismissTop();
    listings->posts.fail("createListing", CallableException("internal", "x"));
    w.loop.runUntilIdle();
    EXPECT_EQ(w.snackBar(), "");
}

// --- the board ---

TEST_F(BoardFixture, LaunchAtTheLimitShowsTheQuotaAndNoForm) {
    signIn("u1");
    auto mine = beacon("m1");
    mine.posterUid = "u1";
    deliver({mine});
    auto screen = board();
    // Launch counts u1's one open beacon against the limit of one, so it shows the quota and
    // pushes no page.
    screen->launch();
    EXPECT_EQ(w.snackBar(), "Maximum number of beacons reached (1)");
    EXPECT_TRUE(w.pages->empty());
    // The empty view's button skips the quota; the form applies it.
    screen->raiseBeacon();
    // raiseBeacon opens the form even at the limit; the form applies the limit on submit.
    EXPECT_EQ(topPage(), kPostListingPage);
}

TEST_F(BoardFixture, LaunchAsksForSignInOrDiscordAndDoesNotResume) {
    deliver({});
    auto screen = board();
    // Signed out, launch opens the login page; signing in without a Discord id and dismissing it
    // opens nothing further.
    screen->launch();
    EXPECT_EQ(topPage(), kLoginPage);
    signIn("u1", "");
    w.pages->dismissTop();
    w.loop.runUntilIdle();
    EXPECT_TRUE(w.pages->empty());

    screen->launch();
    // Signed in but not linked, launch opens the Discord-required sheet; linking and dismissing it
    // still opens no form.
    EXPECT_EQ(topSheet(), kDiscordRequiredSheet);
    signIn("u1", "d-1");
    w.sheets->dismissTop();
    w.loop.runUntilIdle();
    EXPECT_TRUE(w.pages->empty());  // no form after linking

    screen->launch();
    ASSERT_EQ(topPage(), kPostListingPage);
    // Linked, launch pushes the form with arguments pointing at the same MatchmakingState.
    EXPECT_EQ(std::any_cast<PostListingArguments>(w.pages->top()->arguments).state, state.get());
}

TEST_F(BoardFixture, SelectionSurvivesFiltersAndLayouts) {
    signIn("u1");
    deliver({beacon("c1", BeaconType::activity, "combat"),
             beacon("g1", BeaconType::activity, "cargo")});
    auto screen = board();
    // 1280 is wide, so a tap selects the card without pushing a page.
    screen->setWidth(1280);
    ASSERT_TRUE(screen->wide());
    screen->tapCard(state->visible()[0]);
    EXPECT_EQ(screen->selectedId(), "c1");
    EXPECT_TRUE(w.pages->empty());
    EXPECT_TRUE(screen->cardSelected(beacon("c1")));

    // Filtering to cargo hides c1; selectedListing is empty while the selection is kept and
    // returns when the filter clears.
    screen->tapSegment("cargo");
    EXPECT_EQ(screen->selectedListing(state->visible()), std::nullopt);  // "Select a beacon"
    screen->tapSegment(std::nullopt);
    ASSERT_TRUE(screen->selectedListing(state->visible()).has_value());
    EXPECT_EQ(screen->selectedListing(state->visible())->id, "c1");

    // At 1000 the layout is narrow and a tap pushes the detail page; at 1001 it is wide again and
    // c1 is still selected, since the narrow tap left the selection as it was.
    screen->setWidth(1000);  // narrow: no selection shown, a tap pushes the page
    EXPECT_FALSE(screen->wide());
    EXPECT_FALSE(screen->cardSelected(beacon("c1")));
    screen->tapCard(beacon("g1"));
    ASSERT_EQ(topPage(), kListingDetailPage);
    EXPECT_EQ(std::any_cast<ListingDetailArguments>(w.pages->top()->arguments).listing.id, "g1");
    w.pages->dismissTop();
    screen->setWidth(1001);
    EXPECT_TRUE(screen->cardSelected(beacon("c1")));

    int rebuilds = 0;
    screen->addListener([&] { ++rebuilds; });
    // Clearing notifies only when something was selected, so the second call leaves rebuilds at 1.
    screen->clearSelection();  // Escape
    EXPECT_EQ(screen->selectedId(), std::nullopt);
    screen->clearSelection();  // nothing selected: nothing changes
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(BoardFixture, JoinFromACardSelectsItInTheWideLayout) {
    signIn("u1");
    deliver({beacon("b1")});
    auto screen = board();
    screen->setWidth(1280);
    // In the wide layout joining from a card also selects it, and the join sheet opens.
    screen->joinCard(beacon("b1"));
    EXPECT_EQ(screen->selectedId(), "b1");
    EXPECT_EQ(topSheet(), kJoinSheet);
    EXPECT_FALSE(screen->isMine(beacon("b1")));
}

TEST_F(BoardFixture, SearchFollowsTheFilterAndSpacesHideNothing) {
    signIn("u1");
    deliver({beacon("a"), beacon("b")});
    auto screen = board();
    // Spaces are kept as typed but make no active filter, so both beacons stay visible.
    screen->setSearchText("   ");
    EXPECT_EQ(screen->searchText(), "   ");          // the clear button shows
    EXPECT_FALSE(hasActiveFilter(state->filter()));  // no clear-filters button
    EXPECT_EQ(state->visible().size(), 2u);
    screen->setSearchText("zzz");
    EXPECT_TRUE(state->visible().empty());
    screen->tapLanguageChip("fr");
    // Clearing filters resets the filter to its default and empties the search text.
    screen->clearFilters();
    EXPECT_EQ(state->filter(), ListingFilter{});
    EXPECT_EQ(screen->searchText(), "");
}

TEST_F(BoardFixture, SegmentCountsIgnoreTheActivityAndTheTallyFollowsIt) {
    signIn("u1");
    auto english = beacon("e", BeaconType::activity, "cargo");
    english.language = "en";
    auto sos = beacon("s", BeaconType::medical, "autre");
    sos.role = "";
    sos.note = "Down";
    deliver({beacon("c1", BeaconType::activity, "cargo"), english, sos});
    auto screen = board();
    const auto counts = [&] {
        std::vector<int> out;
        // Seven segments: with c1 and "e" in cargo and the SOS in "autre", counts read 3 in the
        // first, 2 in the third and 1 in the last.
        for (const auto& segment :
             boardSegmentsOf(w.context.language(), state->visibleBoard()->match, state->filter())) {
            out.push_back(segment.count);
        }
        return out;
    };
    const std::vector<int> all{3, 0, 2, 0, 0, 0, 1};
    EXPECT_EQ(counts(), all);
    EXPECT_EQ(boardTally(w.context.language(), state->visible()).sos, "1 SOS");
    // Tapping cargo leaves the counts as they were, while the tally drops to the two cargo beacons
    // and loses the SOS.
    screen->tapSegment("cargo");
    EXPECT_EQ(counts(), all);  // unmoved by the activity
    const auto tally = boardTally(w.context.language(), state->visible());
    EXPECT_EQ(tally.text, "2 beacons");
    EXPECT_EQ(tally.sos, std::nullopt);  // the SOS is not a cargo beacon
    // The French chip drops the English beacon, giving 2, 0, 1, 0, 0, 0, 1.
    screen->tapLanguageChip("fr");
    EXPECT_EQ(counts(), (std::vector<int>{2, 0, 1, 0, 0, 0, 1}));
    // Search "down" matches the SOS note "Down", leaving only it: 1 in the first segment and 1 in
    // the last.
    screen->setSearchText("down");
    EXPECT_EQ(counts(), (std::vector<int>{1, 0, 0, 0, 0, 0, 1}));
}

TEST_F(BoardFixture, PullToRefreshStaysUntilTheRefreshCompletes) {
    signIn("u1");
    deliver({});
    auto screen = board();
    auto& pull = screen->pullToRefresh();
    const auto subscriptions = listings->watches.size();
    // The second pull while the indicator shows starts no refresh, so only one new watch is added.
    pull.pull();
    pull.pull();  // the indicator shows: no second refresh
    w.loop.runUntilIdle();
    EXPECT_EQ(listings->watches.size(), subscriptions + 1);
    EXPECT_TRUE(pull.refreshing());
    // The indicator stays through 299 ms of virtual time and clears at 300 ms.
    w.loop.advance(std::chrono::milliseconds(299));
    EXPECT_TRUE(pull.refreshing());
    w.loop.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(pull.refreshing());
}

TEST_F(BoardFixture, PullIndicatorClearsWhenTheRefreshFailsAndAfterTheBoardLeft) {
    engine::Promise<void> answer;
    ShownScope scope;
    int refreshes = 0;
    int redraws = 0;
    // The refresh callback hands back the test's promise, so the test decides when and how each
    // refresh ends.
    auto pull = PullToRefresh::create(w.context.within(scope).token(), [&] {
        ++refreshes;
        return answer.future();
    });
    pull->addListener([&] { ++redraws; });
    pull->pull();
    // A failed refresh still clears the indicator: two redraws, one on showing and one on
    // clearing.
    answer.setException(std::runtime_error("resubscribe failed"));
    w.loop.runUntilIdle();
    EXPECT_FALSE(pull->refreshing());
    EXPECT_EQ(redraws, 2);

    answer = engine::Promise<void>();
    pull->pull();
    // The scope ends before the second refresh answers; refreshing still ends false, with only the
    // showing redraw, taking redraws to 3.
    scope.end();
    answer.setValue();
    w.loop.runUntilIdle();
    EXPECT_FALSE(pull->refreshing());
    EXPECT_EQ(redraws, 3);  // no redraw for a board that has gone
    EXPECT_EQ(refreshes, 2);
}

TEST_F(BoardFixture, RetryGoesBackToTheSpinnerThenTheList) {
    signIn("u1");
    listings->latest().addException(std::runtime_error("offline"));
    w.loop.runUntilIdle();
    const auto content = [&] {
        return boardContent(state->authResolved(), state->listingsLoaded(),
                            state->listingsError() != nullptr, state->visible().empty());
    };
    EXPECT_EQ(content(), BoardContent::error);
    // Retry goes back to the spinner until the next delivery, which then shows the list.
    board()->retry();
    EXPECT_EQ(content(), BoardContent::spinner);
    deliver({beacon("a")});
    EXPECT_EQ(content(), BoardContent::list);
}

// --- My channels ---

TEST_F(BoardFixture, CloseSessionDialogDismissedCallsNothingConfirmedLeaves) {
    signIn("me");
    deliverSessions({session("s1", "me", {"me"}, 4, "recruiting")});
    auto screen = board();
    // Closing a session asks first; dismissing or answering no calls nothing, and only yes sends
    // "leave s1".
    screen->closeSession("s1");
    ASSERT_EQ(w.topDialog(), kConfirmDialog);
    const auto arguments = std::any_cast<ConfirmDialogArguments>(w.dialogs->top()->arguments);
    EXPECT_EQ(arguments.title, "Close the session?");
    EXPECT_EQ(arguments.confirm, "Close session");
    w.dialogs->dismissTop();
    w.loop.runUntilIdle();
    screen->closeSession("s1");
    w.dialogs->close(w.dialogs->top()->id, DialogAnswer::no);
    w.loop.runUntilIdle();
    EXPECT_TRUE(matches->held.log.empty());

    screen->closeSession("s1");
    w.dialogs->close(w.dialogs->top()->id, DialogAnswer::yes);
    w.loop.runUntilIdle();
    EXPECT_EQ(matches->held.log, (S{"leave s1"}));
    matches->held.succeed("leave s1");
    w.loop.runUntilIdle();
    EXPECT_EQ(w.snackBar(), "");
}

// A session whose beacon was closed offers Re-list; beside another active
// beacon of the player's it would pass the limit of one.
TEST_F(BoardFixture, ReListBesideAnotherActiveBeaconShowsTheQuota) {
    signIn("me");
    auto screen = board();
    auto recruiting = beacon("b");
    recruiting.posterUid = "me";
    // Each case sets the beacons and sessions on the board, then re-lists the session of "L-s1";
    // refused marks the cases that must show the quota and send no call.
    struct Case {
        const char* name;
        std::vector<Listing> beacons;
        std::vector<Match> sessions;
        bool refused;
    } const cases[] = {
        // Its own beacon is the one counted: re-listing it keeps the count.
        {"only this session is in session",
         {},
         {session("s1", "me", {"me", "x"}, 4, "inSession")},
         false},
        {"nothing else", {}, {session("s1", "me", {"me", "x"}, 4, "closed")}, false},
        {"another beacon recruits",
         {recruiting},
         {session("s1", "me", {"me", "x"}, 4, "closed"),
          session("b", "me", {"me"}, 4, "recruiting")},
         true},
        {"another session is in session",
         {},
         {session("s1", "me", {"me", "x"}, 4, "closed"),
          session("s2", "me", {"me", "y"}, 2, "inSession")},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so each case checks only its own calls; accepted relists are answered
        // so none stays pending.
        matches->held.log.clear();
        deliver(c.beacons);
        deliverSessions(c.sessions);
        screen->relist("L-s1");
        w.loop.runUntilIdle();
        if (c.refused) {
            EXPECT_EQ(w.snackBar(), "Maximum number of beacons reached (1)");
            EXPECT_TRUE(matches->held.log.empty());
        } else {
            EXPECT_EQ(matches->held.log, (S{"relist L-s1"}));
            matches->held.succeed("relist L-s1");
            w.loop.runUntilIdle();
        }
    }
}

TEST_F(BoardFixture, AFailedActionSpeaksTheLanguageOfItsStart) {
    signIn("me");
    auto screen = board();
    screen->relist("L-s1");
    screen->leave("s2");
    EXPECT_EQ(matches->held.log, (S{"relist L-s1", "leave s2"}));
    // The language switches to French after both calls started; their failures still speak
    // English, the language of their start.
    w.language = &app::lookupL("fr");
    matches->held.fail("relist L-s1", CallableException("internal", "x"));
    w.loop.runUntilIdle();
    EXPECT_EQ(w.snackBar(), "Could not re-list the session. Try again.");
    // A StateError failure gets the same generic leave message as a CallableException would.
    matches->held.fail("leave s2", StateError("Sign in required to leave a match."));
    w.loop.runUntilIdle();
    EXPECT_EQ(w.snackBar(), "Could not leave the channel. Try again.");

    // Started after the switch, so both its dialog and its failure speak French.
    screen->freeAbsentSeats("s3");
    EXPECT_EQ(std::any_cast<ConfirmDialogArguments>(w.dialogs->top()->arguments).title,
              "Libérer les places des absents ?");
    w.dialogs->close(w.dialogs->top()->id, DialogAnswer::yes);
    w.loop.runUntilIdle();
    matches->held.fail("free s3", CallableException("internal", "x"));
    w.loop.runUntilIdle();
    EXPECT_EQ(w.snackBar(), "Impossible de libérer les places des absents. Réessaie.");
}

TEST_F(BoardFixture, OpeningAChannelThatFailsShowsTheSnackBar) {
    signIn("me");
    auto screen = board();
    // Only the client prefix is set, and it throws; the opener records one address and the open
    // gives the manual-join snack bar.
    opener->answerByPrefix = {{"discord://", "throw"}};
    screen->openChannel("v1");
    w.loop.runUntilIdle();
    EXPECT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(w.snackBar(), "Could not open Discord. Join the channel manually.");
}

TEST_F(BoardFixture, AnActionAnsweredAfterTheBoardLeftShowsNothing) {
    signIn("me");
    ShownScope scope;
    auto screen = CrewScreenState::create(w.context.within(scope), *state, opener, settings);
    screen->leave("s1");
    // The board's scope ends before the leave answers, so its failure shows no snack bar.
    scope.end();
    matches->held.fail("leave s1", CallableException("internal", "x"));
    w.loop.runUntilIdle();
    EXPECT_EQ(w.snackBar(), "");
}

// --- the beacon detail ---

TEST_F(BoardFixture, ReportingTwiceThanksTwice) {
    signIn("u1");
    auto detail = ListingDetailState::create(w.context, *state, [] {});
    for (int i = 0; i < 2; ++i) {
        // Hiding the snack bar before each pass makes the second thanks a fresh one rather than
        // the first still showing.
        w.snackBars->hide();
        detail->report(beacon("b1"));
        ASSERT_EQ(w.topDialog(), kConfirmDialog);
        EXPECT_EQ(std::any_cast<ConfirmDialogArguments>(w.dialogs->top()->arguments).confirm,
                  "Report");
        w.dialogs->close(w.dialogs->top()->id, DialogAnswer::yes);
        w.loop.runUntilIdle();
        listings->held.succeed("report b1");
        w.loop.runUntilIdle();
        EXPECT_EQ(w.snackBar(), "Beacon reported. Thanks.");
    }
    // A dismissed third dialog sends nothing, leaving two reports in the log.
    detail->report(beacon("b1"));
    w.dialogs->dismissTop();
    w.loop.runUntilIdle();
    EXPECT_EQ(listings->held.log, (S{"report b1", "report b1"}));
}

TEST_F(BoardFixture, ReportingSignedOutAsksForSignInOnly) {
    auto detail = ListingDetailState::create(w.context, *state, [] {});
    // Signed out, report opens the login page and no dialog; signing in later does not resume the
    // report.
    detail->report(beacon("b1"));
    EXPECT_EQ(topPage(), kLoginPage);
    EXPECT_TRUE(w.dialogs->empty());
    signIn("u1");
    w.pages->dismissTop();
    w.loop.runUntilIdle();
    EXPECT_TRUE(w.dialogs->empty());
    EXPECT_TRUE(listings->held.log.empty());
}

TEST_F(BoardFixture, ClosingOwnBeaconPopsThePageOrClearsThePane) {
    signIn("u1");
    deliver({beacon("b1")});
    auto page = w.context.pushPage(kListingDetailPage);
    // On a pushed page the callback pops that page, so a successful close leaves no pages.
    auto detail =
        ListingDetailState::create(page.context, *state, ListingDetailState::popPage(page.context));
    detail->closeMine(beacon("b1"));
    listings->held.succeed("close b1");
    w.loop.runUntilIdle();
    EXPECT_TRUE(w.pages->empty());

    auto screen = board();
    screen->setWidth(1280);
    screen->select("b1");
    // In the wide pane the callback clears the selection instead; a failed close keeps "b1"
    // selected and a successful one clears it.
    auto pane = ListingDetailState::create(w.context, *state, [&] { screen->clearSelection(); });
    pane->closeMine(beacon("b1"));
    listings->held.fail("close b1", CallableException("unavailable", "x"));
    w.loop.runUntilIdle();
    EXPECT_EQ(w.snackBar(), "Could not close the beacon. Try again.");
    EXPECT_EQ(screen->selectedId(), "b1");
    pane->closeMine(beacon("b1"));
    listings->held.succeed("close b1");
    w.loop.runUntilIdle();
    EXPECT_EQ(screen->selectedId(), std::nullopt);
}

// --- the pulse and reduced motion ---

TEST(CardPulseTest, ReducedMotionStopsAndItsEndRestarts) {
    // A combat pulse exists and runs, while an activity pulse does not exist at all.
    platform::FakeReducedMotion motion;
    CardPulse urgent(BeaconType::combat, motion);
    CardPulse calm(BeaconType::activity, motion);
    int changes = 0;
    urgent.addListener([&] { ++changes; });
    EXPECT_TRUE(urgent.exists());
    EXPECT_TRUE(urgent.running());
    EXPECT_FALSE(calm.exists());
    // Reduced motion stops the urgent pulse and its end restarts it, one notification each:
    // changes reaches 2.
    motion.set(true);
    EXPECT_FALSE(urgent.running());
    motion.set(false);
    EXPECT_TRUE(urgent.running());
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(calm.running());

    motion.set(true);
    // A pulse created while motion is reduced exists but does not run.
    CardPulse shownWhileReduced(BeaconType::medical, motion);
    EXPECT_TRUE(shownWhileReduced.exists());
    EXPECT_FALSE(shownWhileReduced.running());
}

}  // namespace
}  // namespace veltrakin::matchmaking
