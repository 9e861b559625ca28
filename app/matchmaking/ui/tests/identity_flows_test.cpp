// The identity screens' actions on virtual time, with services whose calls
// stay in flight until the test answers them.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include <any>

#include "app/matchmaking/ui/account_sheet.h"
#include "app/matchmaking/ui/discord_required_sheet.h"
#include "app/matchmaking/ui/email_auth_screen.h"
#include "app/matchmaking/ui/error_detail_dialog.h"
#include "app/matchmaking/ui/legal_links.h"
#include "app/matchmaking/ui/login_screen.h"
#include "app/matchmaking/ui/match_requests_sheet.h"
#include "app/matchmaking/ui/shown_text.h"
#include "app/platform/recording_clipboard.h"
#include "identity_fakes.h"
#include "route_capture.h"

namespace veltrakin::matchmaking {
namespace {

using testing::HeldAuthService;
using testing::TestWindow;
using veltrakin::testing::RouteCapture;

// --- authentication gate ---

TEST(AuthGate, SplashUntilTheFirstAuthEventEvenWithBeaconsLoaded) {
    // Runs the same sequence twice, once with the auth stream emitting no user and once with it
    // emitting an error, to show that either one resolves the gate to sign-in rather than leaving
    // it on the splash.
    for (const bool withError : {false, true}) {
        TestWindow w;
        auto auth = std::make_shared<HeldAuthService>();
        auto listings = std::make_shared<testing::HeldListingRepository>();
        MatchmakingState state(auth, std::make_shared<testing::HeldMatchRepository>(), listings);
        // Reads the state's resolved flag and current user each time it is called, so every check
        // sees the events delivered so far.
        const auto choice = [&] { return gateChoice(state.authResolved(), state.user().get()); };
        // Draining first lets the state's startup work run before the listings stream is fed.
        w.loop.runUntilIdle();
        // Loaded listings alone must not lift the splash; only an auth event does, which the
        // assertion just below checks.
        listings->latest().add({});
        w.loop.runUntilIdle();
        ASSERT_TRUE(state.listingsLoaded());
        EXPECT_EQ(choice(), GateChoice::splash);
        // In the error case a failure from the auth stream still counts as resolved and leads to
        // sign-in.
        if (withError) {
            auth->controller.addException(std::runtime_error("token refresh failed"));
        } else {
            auth->controller.add(nullptr);
        }
        w.loop.runUntilIdle();
        EXPECT_EQ(choice(), GateChoice::signIn) << withError;
        // A later user event moves the gate from sign-in to the child view, so the gate keeps
        // following the stream after it first resolves.
        auth->controller.add(testing::user("u1", "Nova"));
        w.loop.runUntilIdle();
        EXPECT_EQ(choice(), GateChoice::child) << withError;
        // Disposing and draining in each round ends that round's subscriptions before the window
        // and services of the next round are built.
        state.dispose();
        w.loop.runUntilIdle();
    }
}

// --- sign-in screen ---

struct LoginFixture : ::testing::Test {
    TestWindow w;
    HeldAuthService auth;
    // Records errors handed to the route: tests expect it empty for known auth failures and one
    // entry for a plain runtime_error.
    RouteCapture route;

    // Returns the detail only when the top dialog is the error-detail dialog, and an empty string
    // otherwise, so a comparison with "" means no error dialog is showing.
    std::string detailShown() const {
        const auto layer = w.dialogs->top();
        if (!layer || layer->name != kErrorDetailDialog) {
            return "";
        }
        return std::any_cast<ErrorDetailArguments>(layer->arguments).detail;
    }
};

TEST_F(LoginFixture, OneSignInAtATimeAndCancelReturnsToIdleQuietly) {
    auto screen = LoginScreenState::create(w.context, auth);
    // The second tap arrives while the first call is still held, and no second call is made: the
    // log holds a single "google".
    screen->signInWithGoogle();
    screen->signInWithGoogle();
    EXPECT_EQ(auth.calls.log, (std::vector<std::string>{"google"}));
    EXPECT_EQ(screen->pending(), Pending::google);
    // useEmail is ignored while a Google sign-in is pending, so no page is pushed.
    screen->useEmail();
    EXPECT_TRUE(w.pages->empty());

    // Cancelling logs "cancelGoogle"; the held call then fails with AuthCancelledException, which
    // returns the screen to idle with no dialog.
    screen->cancelGoogle();
    auth.calls.fail("google", AuthCancelledException());
    w.loop.runUntilIdle();
    EXPECT_EQ(screen->pending(), Pending::none);
    EXPECT_TRUE(w.dialogs->empty());
    EXPECT_EQ(auth.calls.log.back(), "cancelGoogle");
    // Once idle, useEmail does push the e-mail page.
    screen->useEmail();
    EXPECT_EQ(w.pages->top()->name, kEmailAuthPage);
}

TEST_F(LoginFixture, AFailureShowsItsTextInTheErrorDialog) {
    struct Case {
        const char* locale;
        std::string code;
        std::string shown;
    };
    // Only a known code is worded for the locale; an unknown code such as the firebase one is
    // shown verbatim as the detail.
    const std::vector<Case> cases = {
        {"en", "google_desktop_timeout", "Sign-in did not complete. Try again."},
        {"fr", "google_desktop_timeout", "La connexion n'a pas abouti. Réessaie."},
        {"en", "firebase_internal-error", "firebase_internal-error"},
    };
    for (const auto& c : cases) {
        // The language is set on the window before each fresh screen is created, and all screens
        // share the one auth fake.
        w.language = &app::lookupL(c.locale);
        auto screen = LoginScreenState::create(w.context, auth);
        screen->signInWithGoogle();
        auth.calls.fail("google", AuthFailedException(c.code));
        w.loop.runUntilIdle();
        EXPECT_EQ(screen->pending(), Pending::none) << c.code;
        EXPECT_EQ(detailShown(), c.shown) << c.code;
        // Dismissing and draining leaves no dialog behind, so the next case's detailShown reads
        // only its own dialog.
        w.dialogs->dismissTop();
        w.loop.runUntilIdle();
    }
    // Known auth failures go to the dialog and never to the route.
    EXPECT_TRUE(route.entries.empty());
}

TEST_F(LoginFixture, SuccessClosesAPushedPageButNotTheGatesScreen) {
    // A screen built within a ShownScope stands for the one the gate shows directly;
    // pushLoginScreen instead pushes a page and returns a future that completes when that page
    // closes.
    ShownScope gateScreen;
    auto inGate = LoginScreenState::create(w.context.within(gateScreen), auth);
    auto done = pushLoginScreen(w.context, auth);
    // Tying the second screen to the pushed page's entry id is what lets its success close that
    // page.
    auto pushed =
        LoginScreenState::create(w.context.forEntry(ViewHolder::page, w.pages->top()->id), auth);
    inGate->signInWithGoogle();
    pushed->signInWithGoogle();
    // Two "google" calls are held, one per screen, so succeed is called twice to answer both.
    auth.calls.succeed("google");
    auth.calls.succeed("google");
    w.loop.runUntilIdle();
    // The pushed page closes and its future completes, while the gate's screen only returns to
    // idle because it has no page to close.
    EXPECT_TRUE(done.isReady());
    EXPECT_TRUE(w.pages->empty());
    EXPECT_EQ(inGate->pending(), Pending::none);
}

TEST_F(LoginFixture, ALateResultChangesNothingOnAScreenThatWent) {
    auto page = w.context.pushPage(kLoginPage);
    auto screen = LoginScreenState::create(page.context, auth);
    screen->signInWithGoogle();
    // The page is closed before the answer comes; the late failure then opens no dialog and
    // pending stays at google, because the screen is no longer updated.
    w.pages->close(page.id);
    auth.calls.fail("google", AuthFailedException("google_desktop_timeout"));
    w.loop.runUntilIdle();
    EXPECT_TRUE(w.dialogs->empty());
    EXPECT_EQ(screen->pending(), Pending::google);
}

TEST_F(LoginFixture, AnUnexpectedErrorReturnsToIdleAndReachesTheRoute) {
    auto screen = LoginScreenState::create(w.context, auth);
    screen->signInWithGoogle();
    // A runtime_error is not an auth failure: it ends the pending state without a dialog and is
    // passed once to the route with its message text.
    auth.calls.fail("google", std::runtime_error("boom"));
    w.loop.runUntilIdle();
    EXPECT_EQ(screen->pending(), Pending::none);
    EXPECT_TRUE(w.dialogs->empty());
    ASSERT_EQ(route.entries.size(), 1u);
    EXPECT_EQ(route.entries[0].text, "boom");
}

// --- e-mail screen ---

struct EmailFixture : ::testing::Test {
    TestWindow w;
    HeldAuthService auth;
    RouteCapture route;
    // Each test gets its own pushed e-mail page; its context feeds the screens and its closed
    // future is asserted on.
    OpenedView<void> page = w.context.pushPage(kEmailAuthPage);

    std::shared_ptr<EmailAuthScreenState> screen(EmailAuthMode mode = EmailAuthMode::signIn) {
        auto s = EmailAuthScreenState::create(page.context, auth, mode);
        s->setEmail(" pilot@example.com ");
        s->setPassword("12345678");
        s->setConfirm("12345678");
        return s;
    }
    // Assumes the top dialog carries EmailInfoArguments; std::any_cast throws std::bad_any_cast if
    // it carries anything else.
    std::string infoTitle() const {
        return std::any_cast<EmailInfoArguments>(w.dialogs->top()->arguments).title;
    }
};

TEST_F(EmailFixture, SignInClosesThePageAtOnce) {
    auto s = screen();
    // The second submit comes while the form is busy and sends nothing more, as the single-entry
    // log shows.
    s->submit();
    s->submit();
    EXPECT_TRUE(s->form().busy());
    EXPECT_EQ(auth.calls.log, (std::vector<std::string>{"signIn pilot@example.com 12345678"}));
    // A held call is answered by its logged text, which names the operation and its arguments.
    auth.calls.succeed(auth.calls.log[0]);
    w.loop.runUntilIdle();
    // Sign-in closes the page straight away and shows no info dialog.
    EXPECT_TRUE(page.closed.isReady());
    EXPECT_TRUE(w.dialogs->empty());
}

TEST_F(EmailFixture, SignUpShowsAccountCreatedBeforeThePageCloses) {
    auto s = screen(EmailAuthMode::signUp);
    s->submit();
    auth.calls.succeed(auth.calls.log[0]);
    w.loop.runUntilIdle();
    // After a sign-up succeeds the page stays open while the "Account created" dialog shows, and
    // it closes only once that dialog goes.
    EXPECT_FALSE(page.closed.isReady());
    EXPECT_EQ(w.topDialog(), kEmailAuthInfoDialog);
    EXPECT_EQ(infoTitle(), "Account created");
    EXPECT_TRUE(w.dialogs->dismissTop());  // tap outside closes it
    w.loop.runUntilIdle();
    EXPECT_TRUE(page.closed.isReady());
}

TEST_F(EmailFixture, NothingIsSentWhenTheCheckFails) {
    // Built without the fixture's filled fields, so both required fields are empty and the check
    // fails before any call.
    auto s = EmailAuthScreenState::create(page.context, auth, EmailAuthMode::signIn);
    s->submit();
    EXPECT_TRUE(auth.calls.log.empty());
    // messages() stores codes, and message() words a code in the window's current language each
    // time it is called.
    EXPECT_EQ(s->message(s->form().messages().emailError), "Enter your email address.");
    EXPECT_EQ(s->message(s->form().messages().passwordError), "Enter your password.");
    // Switching language after the check rewords the same stored code without another submit.
    w.language = &app::lookupL("de");  // codes are worded when read
    EXPECT_EQ(s->message(s->form().messages().emailError), "Gib deine E-Mail-Adresse an.");
}

TEST_F(EmailFixture, AFailureIsPlacedAndTheFormStaysUsable) {
    auto s = screen(EmailAuthMode::signUp);
    s->submit();
    // email_in_use is placed on the e-mail field, and the banner stays empty.
    auth.calls.fail(auth.calls.log[0], AuthFailedException("email_in_use"));
    w.loop.runUntilIdle();
    EXPECT_FALSE(s->form().busy());
    EXPECT_EQ(s->message(s->form().messages().emailError),
              "An account already exists with this address. Sign in instead.");
    EXPECT_FALSE(s->form().messages().bannerCode);

    s->submit();
    // The second submit's call is log[1]; firebase_quota lands on the banner with a general retry
    // text instead of on a field.
    auth.calls.fail(auth.calls.log[1], AuthFailedException("firebase_quota"));
    w.loop.runUntilIdle();
    EXPECT_EQ(s->message(s->form().messages().bannerCode),
              "Cannot go through right now. Please try again.");
    // The banner's detail opens the error-detail dialog showing the raw code.
    s->showBannerDetail();
    EXPECT_EQ(std::any_cast<ErrorDetailArguments>(w.dialogs->top()->arguments).detail,
              "firebase_quota");
}

TEST_F(EmailFixture, ALateAnswerAfterTheScreenWentChangesNothing) {
    auto s = screen();
    s->submit();
    // The page closes while the call is held; the later failure then sets no banner and opens no
    // dialog.
    w.pages->close(page.id);
    auth.calls.fail(auth.calls.log[0], AuthFailedException("email_bad_credentials"));
    w.loop.runUntilIdle();
    EXPECT_FALSE(s->form().messages().bannerCode);
    EXPECT_TRUE(w.dialogs->empty());
}

TEST_F(EmailFixture, AnUnexpectedErrorEndsTheBusyStateAndReachesTheRoute) {
    auto s = screen();
    s->submit();
    // A runtime_error clears busy so the form can be used again, and reaches the route once.
    auth.calls.fail(auth.calls.log[0], std::runtime_error("boom"));
    w.loop.runUntilIdle();
    EXPECT_FALSE(s->form().busy());
    ASSERT_EQ(route.entries.size(), 1u);
}

TEST_F(EmailFixture, ResetDialogIgnoresATapOutsideAndShowsTheSentNote) {
    auto s = screen();
    // Forgot-password opens the reset dialog with the trimmed e-mail filled in; that dialog
    // refuses dismissTop, which returns false.
    s->forgotPassword();
    ASSERT_EQ(w.topDialog(), kEmailAuthResetDialog);
    const auto args = std::any_cast<ResetDialogArguments>(w.dialogs->top()->arguments);
    EXPECT_EQ(args.initialEmail, "pilot@example.com");
    EXPECT_FALSE(w.dialogs->dismissTop());

    // The dialog state is built from the arguments the screen passed, including the auth service
    // it must call.
    auto dialog = ResetDialogState::create(w.topDialogContext(), *args.auth, args.initialEmail);
    dialog->send();
    // A network failure keeps the dialog open with a worded error, and a second send can still go
    // through.
    auth.calls.fail("reset pilot@example.com", AuthFailedException("email_network"));
    w.loop.runUntilIdle();
    EXPECT_EQ(dialog->form().error(), "No connection. Check your network and try again.");
    dialog->send();
    // On success the info dialog ends up on top carrying the sent note.
    auth.calls.succeed("reset pilot@example.com");
    w.loop.runUntilIdle();
    EXPECT_EQ(w.topDialog(), kEmailAuthInfoDialog);
    EXPECT_EQ(std::any_cast<EmailInfoArguments>(w.dialogs->top()->arguments).text,
              "If an account exists for this address, an email has just been sent.");
}

TEST_F(EmailFixture, ResetCancelledDuringTheRequestThenItsLateAnswerChangesNothing) {
    for (const bool lateSuccess : {true, false}) {
        auto s = screen();
        s->forgotPassword();
        auto dialog = ResetDialogState::create(w.topDialogContext(), auth, "pilot@example.com");
        // Cancelling while the send is held closes the dialog at once; the later answer, whether
        // success or failure, must open no info dialog and set no error.
        dialog->send();
        dialog->cancel();
        w.loop.runUntilIdle();
        EXPECT_TRUE(w.dialogs->empty());
        if (lateSuccess) {
            auth.calls.succeed("reset pilot@example.com");
        } else {
            auth.calls.fail("reset pilot@example.com", AuthFailedException("email_network"));
        }
        w.loop.runUntilIdle();
        EXPECT_TRUE(w.dialogs->empty());
        EXPECT_FALSE(dialog->form().error());
    }
}

// --- Discord-required sheet ---

struct DiscordFixture : ::testing::Test {
    TestWindow w;
    HeldAuthService auth;
    RouteCapture route;
    // Members initialise in declaration order, so the sheet entry is already on top when the state
    // below reads its id.
    engine::Future<void> closed = showDiscordRequiredSheet(w.context, auth);
    std::shared_ptr<DiscordRequiredSheetState> sheet = DiscordRequiredSheetState::create(
        w.context.forEntry(ViewHolder::sheet, w.sheets->top()->id), auth);
};

TEST_F(DiscordFixture, RetryHidesTheErrorAndShowsTheWaitingRow) {
    // A timeout failure switches to the failed display with its worded text.
    sheet->link();
    auth.calls.fail("discord", AuthFailedException("desktop_link_timeout"));
    w.loop.runUntilIdle();
    EXPECT_EQ(sheet->view().display, DiscordSheetDisplay::failed);
    EXPECT_EQ(sheet->view().errorText, "Linking did not complete. Try again.");
    // Retrying clears the error and shows the waiting row at once, before any answer arrives.
    sheet->link();
    EXPECT_EQ(sheet->view().display, DiscordSheetDisplay::linking);
    EXPECT_FALSE(sheet->view().errorText);
    EXPECT_TRUE(sheet->view().waitingShown);
    // A cancelled link goes back to ready, not to failed.
    auth.calls.fail("discord", AuthCancelledException());
    w.loop.runUntilIdle();
    EXPECT_EQ(sheet->view().display, DiscordSheetDisplay::ready);
}

TEST_F(DiscordFixture, CancelStopsTheLinkOnlyWhileLinking) {
    // Outside a link, cancel only closes the sheet and makes no call on auth.
    sheet->cancel();
    EXPECT_TRUE(w.sheets->empty());
    EXPECT_TRUE(auth.calls.log.empty());

    // A second sheet is opened on the same window for the in-flight case.
    auto again = showDiscordRequiredSheet(w.context, auth);
    auto linking = DiscordRequiredSheetState::create(
        w.context.forEntry(ViewHolder::sheet, w.sheets->top()->id), auth);
    linking->link();
    // While linking, cancel both asks auth to stop the link and closes the sheet; the held call's
    // later cancelled failure then reaches nothing, the route included.
    linking->cancel();
    EXPECT_EQ(auth.calls.log, (std::vector<std::string>{"discord", "cancelDiscord"}));
    EXPECT_TRUE(w.sheets->empty());
    auth.calls.fail("discord", AuthCancelledException());
    w.loop.runUntilIdle();
    EXPECT_TRUE(again.isReady());
    EXPECT_TRUE(route.entries.empty());
}

TEST_F(DiscordFixture, SuccessClosesTheSheet) {
    sheet->link();
    // A successful link closes the sheet, which completes the future returned when it was shown.
    auth.calls.succeed("discord");
    w.loop.runUntilIdle();
    EXPECT_TRUE(closed.isReady());
}

TEST_F(DiscordFixture, AnUnexpectedErrorKeepsItLinkingUntilCancel) {
    sheet->link();
    // A runtime_error leaves the display at linking and reaches the route once; only cancel leaves
    // that state.
    auth.calls.fail("discord", std::runtime_error("boom"));
    w.loop.runUntilIdle();
    EXPECT_EQ(sheet->view().display, DiscordSheetDisplay::linking);
    EXPECT_EQ(route.entries.size(), 1u);
}

// --- join-requests sheet ---

struct RequestsFixture : ::testing::Test {
    TestWindow w;
    std::shared_ptr<HeldAuthService> auth = std::make_shared<HeldAuthService>();
    std::shared_ptr<testing::HeldMatchRepository> matches =
        std::make_shared<testing::HeldMatchRepository>();
    std::shared_ptr<testing::HeldListingRepository> listings =
        std::make_shared<testing::HeldListingRepository>();
    // The state is declared after the three services it takes, so they already exist when it is
    // initialised.
    MatchmakingState state{auth, matches, listings};
    RouteCapture route;

    // Drains so the state subscribes, signs in "poster", then feeds one request from a
    // discord-style uid into the newest match watch.
    RequestsFixture() {
        w.loop.runUntilIdle();
        auth->controller.add(testing::user("poster", "Poster"));
        w.loop.runUntilIdle();
        MatchRequest r;
        r.id = "r1";
        r.requesterUid = "discord_123456789";
        matches->watches.back()->requests.add({r});
        w.loop.runUntilIdle();
    }
    // Disposing and draining ends the state's subscriptions before its services are destroyed.
    ~RequestsFixture() override {
        state.dispose();
        w.loop.runUntilIdle();
    }
    // Shows the sheet, drops its close future, and builds a state bound to the new top sheet
    // entry.
    std::shared_ptr<MatchRequestsSheetState> open() {
        showMatchRequestsSheet(w.context, state).ignore();
        return MatchRequestsSheetState::create(
            w.context.forEntry(ViewHolder::sheet, w.sheets->top()->id), state);
    }
};

TEST_F(RequestsFixture, AnAcceptedRowHidesAtOnceAndShowsAgainInANewSheet) {
    auto sheet = open();
    ASSERT_EQ(sheet->rows().size(), 1u);
    // With no username the label falls back to the last four characters of the uid, isolated.
    EXPECT_EQ(sheet->rows()[0].label, "Player " + isolatedText("6789"));
    // Accepting marks the row busy for as long as the call is held.
    sheet->accept("r1");
    EXPECT_TRUE(sheet->rows()[0].busy);
    matches->held.succeed("approve r1");
    w.loop.runUntilIdle();
    EXPECT_TRUE(sheet->rows().empty());  // still listed as pending by the state
    EXPECT_EQ(state.requestsForMe().size(), 1u);

    // A freshly opened sheet lists the row again, because the hidden answered set belongs to the
    // sheet and not to the state.
    w.sheets->dismissTop();
    EXPECT_EQ(open()->rows().size(), 1u);
}

TEST_F(RequestsFixture, AFailureShowsItsSnackBarAndTheButtonsReturn) {
    auto sheet = open();
    sheet->decline("r1");
    // A failed decline shows its snack bar, clears busy and keeps the row, and reaches no route.
    matches->held.fail("deny r1", std::runtime_error("permission-denied"));
    w.loop.runUntilIdle();
    EXPECT_EQ(w.snackBar(), "Could not decline the request. Try again.");
    ASSERT_EQ(sheet->rows().size(), 1u);
    EXPECT_FALSE(sheet->rows()[0].busy);
    EXPECT_TRUE(route.entries.empty());
}

TEST_F(RequestsFixture, ASheetClosedWhileItsCallIsInFlightShowsNothingWhenItFails) {
    auto sheet = open();
    sheet->accept("r1");
    // The sheet is dismissed before its call is answered, so the failure must show no snack bar
    // and add no route entry.
    w.sheets->dismissTop();
    sheet.reset();  // the view and its model are gone
    matches->held.fail("approve r1", std::runtime_error("unavailable"));
    w.loop.runUntilIdle();
    EXPECT_EQ(w.snackBar(), "");
    EXPECT_TRUE(route.entries.empty());
}

// --- account sheet and shared views ---

struct AccountFixture : RequestsFixture {
    // Records every clipboard write so the copied text can be compared.
    std::shared_ptr<platform::RecordingClipboard> clipboard =
        std::make_shared<platform::RecordingClipboard>();
    // Holds the close future of the latest openAccount, replaced on each call.
    engine::Future<void> closed;

    // Passes build number 15, which feeds both the version line and the diagnostics header.
    std::shared_ptr<AccountSheetState> openAccount() {
        closed = showAccountSheet(w.context, state);
        return AccountSheetState::create(w.context.forEntry(ViewHolder::sheet, w.sheets->top()->id),
                                         state, clipboard, 15);
    }
};

TEST_F(AccountFixture, ClosesAfterTheTurnInWhichTheUserGoes) {
    auto sheet = openAccount();
    // A null user from auth closes the sheet on the next drain of the loop.
    auth->controller.add(nullptr);
    w.loop.runUntilIdle();
    EXPECT_TRUE(closed.isReady());
    EXPECT_TRUE(w.sheets->empty());
    // With nobody signed in, showAccountSheet returns an already-completed future and shows
    // nothing.
    EXPECT_TRUE(showAccountSheet(w.context, state).isReady());  // nobody signed in
    EXPECT_TRUE(w.sheets->empty());
}

TEST_F(AccountFixture, SignOutClosesItOnceEvenAsTheUserGoes) {
    auto sheet = openAccount();
    // The sign-out success and the user leaving land in the same turn, yet the sheet closes once
    // and nothing reaches the route.
    sheet->signOut();
    auth->calls.succeed("signOut");
    auth->controller.add(nullptr);
    w.loop.runUntilIdle();
    EXPECT_TRUE(closed.isReady());
    EXPECT_TRUE(route.entries.empty());
}

TEST_F(AccountFixture, TheDiscordSheetStacksOverItAndReturnsToIt) {
    auto sheet = openAccount();
    const auto account = w.sheets->top()->id;
    // Linking Discord stacks the required sheet over the account sheet, and dismissing it brings
    // back the account sheet with the same id.
    sheet->linkDiscord();
    EXPECT_EQ(w.sheets->top()->name, kDiscordRequiredSheet);
    w.sheets->dismissTop();
    EXPECT_EQ(w.sheets->top()->id, account);
}

TEST_F(AccountFixture, DeletionOnlyAfterYes) {
    auto sheet = openAccount();
    sheet->confirmDelete();
    EXPECT_EQ(w.topDialog(), kDeleteAccountDialog);
    // Dismissing the confirm dialog without an answer starts no deletion.
    w.dialogs->dismissTop();
    w.loop.runUntilIdle();
    EXPECT_FALSE(auth->calls.holding("deleteAccount"));

    sheet->confirmDelete();
    // Answering yes issues deleteAccount; its failure shows a snack bar and leaves the sheet open.
    w.dialogs->close(w.dialogs->top()->id, DialogAnswer::yes);
    w.loop.runUntilIdle();
    auth->calls.fail("deleteAccount", std::runtime_error("internal"));
    w.loop.runUntilIdle();
    EXPECT_EQ(w.snackBar(), "Couldn't delete the account. Try again.");
    EXPECT_FALSE(closed.isReady());
}

TEST_F(AccountFixture, CopiedDiagnosticsStartWithTheBuild) {
    auto sheet = openAccount();
    EXPECT_FALSE(sheet->showsCopyDiagnostics());  // the log is off here
    EXPECT_EQ(sheet->versionLine(), "PC version 15");
    // With an empty log the copied text is only the header line and its newline, followed by the
    // copied note.
    sheet->copyDiagnostics();
    w.loop.runUntilIdle();
    EXPECT_EQ(clipboard->texts, (std::vector<std::string>{"Veltrakin build 15\n"}));
    EXPECT_EQ(w.snackBar(), "Diagnostics copied. Paste them to support.");
}

TEST_F(AccountFixture, ABeaconRowGoneBeforeItsCloseFailsShowsNothing) {
    auto sheet = openAccount();
    // One ShownScope stands for a shown row, and both closes take its token.
    ShownScope row;
    sheet->closeBeacon("b1", row.token());
    sheet->closeBeacon("b2", row.token());
    // While the row is still shown, a failed close shows the snack bar.
    listings->held.fail("close b1", std::runtime_error("unavailable"));
    w.loop.runUntilIdle();
    EXPECT_EQ(w.snackBar(), "Could not close the beacon. Try again.");
    // Hiding the snack bar makes the last check see only text shown after this point.
    w.snackBars->hide();
    // Ending the scope before b2's failure means that failure has no row to report to and shows
    // nothing.
    row.end();
    listings->held.fail("close b2", std::runtime_error("unavailable"));
    w.loop.runUntilIdle();
    EXPECT_EQ(w.snackBar(), "");
}

TEST(AdPrivacyRow, AsksOnceAndShowsOnlyForAYesWhileShown) {
    TestWindow w;
    struct Case {
        bool answer;
        bool rowGoneFirst;
        bool required;
    };
    // The three cases are: a no; a yes while the row is shown; and a yes arriving after the row
    // has gone, which must leave required false.
    for (const auto& c :
         {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}}) {
        int asked = 0;
        engine::Promise<bool> answer;
        ShownScope row;
        // asked counts calls to the asking callback; each state must call it exactly once.
        auto state = AdPrivacyRowState::create(row.token(), [&] {
            ++asked;
            return answer.future();
        });
        // required stays false until an answer arrives.
        EXPECT_FALSE(state->required());
        if (c.rowGoneFirst) {
            row.end();
        }
        answer.setValue(c.answer);
        w.loop.runUntilIdle();
        EXPECT_EQ(state->required(), c.required);
        EXPECT_EQ(asked, 1);
    }
}

TEST(ErrorDetailDialog, CopyPutsExactlyTheTextAndThenCloses) {
    TestWindow w;
    auto clipboard = std::make_shared<platform::RecordingClipboard>();
    // holdWrites keeps the write pending until release, so the test can see that the dialog waits
    // for it.
    clipboard->holdWrites = true;
    auto closed = showErrorDetailDialog(w.context, "google_desktop_exchange_failed: network");
    const auto args = std::any_cast<ErrorDetailArguments>(w.dialogs->top()->arguments);
    EXPECT_EQ(args.title, "Error detail");
    // The copy's own future is dropped; completion is observed through the dialog's closed future
    // instead.
    copyErrorDetail(w.topDialogContext(), clipboard, args.detail).ignore();
    w.loop.runUntilIdle();
    EXPECT_FALSE(closed.isReady());  // waits for the clipboard
    clipboard->release();
    w.loop.runUntilIdle();
    EXPECT_TRUE(closed.isReady());
    EXPECT_EQ(clipboard->texts,
              (std::vector<std::string>{"google_desktop_exchange_failed: network"}));
}

// Records each URL and answers with a ready true or false, or with an error future, according to
// answer.
class AnsweringOpener : public UrlOpener {
  public:
    enum class Answer { yes, no, error } answer = Answer::yes;
    std::vector<std::string> opened;
    engine::Future<bool> open(const std::string& url) override {
        opened.push_back(url);
        if (answer == Answer::error) {
            return engine::makeErrorFuture<bool>(std::runtime_error("no launcher"));
        }
        return engine::makeReadyFuture(answer == Answer::yes);
    }
};

TEST(LegalLinks, ARefusedLinkGivesTheSnackBarAndNeverFails) {
    struct Case {
        AnsweringOpener::Answer answer;
        std::string url;
        std::string snackBar;
    };
    const std::string url = "https://www.maker.example/veltrakin-confidentialite-en.html";
    // The last case is a URL containing a space, which gives the snack bar even though the opener
    // would answer yes.
    const std::vector<Case> cases = {
        {AnsweringOpener::Answer::yes, url, ""},
        {AnsweringOpener::Answer::no, url, "Could not open the link."},
        {AnsweringOpener::Answer::error, url, "Could not open the link."},
        {AnsweringOpener::Answer::yes, "https://exa mple.com/x", "Could not open the link."},
    };
    for (const auto& c : cases) {
        TestWindow w;
        RouteCapture route;
        AnsweringOpener opener;
        opener.answer = c.answer;
        // openLink's future must succeed in every case, and each failure becomes a snack bar
        // rather than a route entry.
        auto done = openLink(w.context, opener, c.url);
        w.loop.runUntilIdle();
        EXPECT_TRUE(done.succeeded()) << c.url;
        EXPECT_EQ(w.snackBar(), c.snackBar) << c.url;
        EXPECT_TRUE(route.entries.empty());
    }
}

}  // namespace
}  // namespace veltrakin::matchmaking
