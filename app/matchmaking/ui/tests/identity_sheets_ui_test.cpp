// The Discord-required, join-requests and account sheets, the delete dialog
// and the legal links in the real shell, rendered offscreen on virtual time,
// opened by the app bar's buttons; screenshots of each state.
#include "app/matchmaking/ui/tests/identity_ui_fixture.h"

#include <QTemporaryDir>

#include "app/diagnostics/diag_log.h"
#include "app/matchmaking/auth/auth_failures.h"
#include "app/matchmaking/ui/account_sheet.h"
#include "app/matchmaking/ui/discord_required_sheet.h"
#include "app/matchmaking/ui/match_requests_sheet.h"
#include "app/platform/recording_clipboard.h"
#include "app/theme.h"

namespace veltrakin::matchmaking {
namespace {

// Fake opener that records each URL it is asked to open, duplicates included and in call order,
// and answers with an already-ready future holding `answer`. Tests read `opened` to check which
// link was built, and set `answer` to false to make an open fail.
class RecordingOpener : public UrlOpener {
  public:
    bool answer = true;
    std::vector<std::string> opened;
    engine::Future<bool> open(const std::string& url) override {
        opened.push_back(url);
        return engine::makeReadyFuture(answer);
    }
};

// Adds a recording opener and clipboard to the view fixture, plus helpers that push join requests
// and the player's own listings into the held fakes. This `clipboard_` hides the fixture's own:
// start() still gives the fixture's clipboard to the shell, and startAs then passes this one
// through setServices, which is the one the diagnostics test reads.
class SheetsUiTest : public IdentityUiTest {
  protected:
    void startAs(AuthUserPtr user) {
        start();
        views().setServices({opener_, clipboard_, 15, "www.maker.example"});
        auth_->controller.add(std::move(user));
        pump();
    }
    // The tests below find no Discord link button for this user, whereas testing::user("poster",
    // "Nova") without the third argument shows one.
    void startSignedIn() { startAs(testing::user("poster", "Nova", "1111")); }

    // Feeds the requests to the most recently opened watch, so the listener the state holds now
    // receives them. At least one watch must already exist, which start() is expected to have
    // opened.
    void showRequests(std::vector<MatchRequest> requests) {
        matches_->watches.back()->requests.add(std::move(requests));
        pump();
    }
    // Only the id and the display name vary; the listing and the requester uid are fixed. The
    // tests pass names such as "  Orin  " and "" and check only that their rows appear.
    static MatchRequest request(std::string id, std::string name) {
        MatchRequest r;
        r.id = std::move(id);
        r.listingId = "l1";
        r.requesterUid = "discord_123456789";
        r.requesterUsername = std::move(name);
        return r;
    }
    // One listing per role, with ids b1, b2, … in order. Only the first uses a known activity
    // ("industrie", shown as "Industrie"). Each is created 12 minutes before the virtual now, so a
    // row first reads "12 min ago". Calling again with fewer roles drops the missing rows, which
    // the close and Escape tests rely on.
    void showMine(std::vector<std::string> roles) {
        std::vector<Listing> listings;
        for (std::size_t i = 0; i < roles.size(); ++i) {
            Listing l;
            l.id = "b" + std::to_string(i + 1);
            l.posterUid = "poster";
            l.activity = i == 0 ? "industrie" : "not-in-the-taxonomy";
            l.role = roles[i];
            l.status = ListingStatus::recruiting;
            l.createdAt = std::chrono::time_point_cast<std::chrono::milliseconds>(loop_.now()) -
                          std::chrono::minutes(12);
            l.expiresAt = l.createdAt + std::chrono::hours(2);
            listings.push_back(std::move(l));
        }
        listings_->latest().add(std::move(listings));
        pump();
    }

    QString text(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString("<none>");
    }
    QString label(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->property("label").toString() : QString("<none>");
    }
    // The snack bar's text while it shows, else "".
    QString snackBar() { return item("snackBar") ? text("snackBarText") : QString(); }
    // Layers on the sheet stack: 0 once every sheet is closed, 2 while the Discord sheet sits over
    // the account sheet.
    std::size_t openSheets() { return views().sheetStack().layers().size(); }

    // The snack bar is drawn in its own colour, undimmed by the sheet's scrim.
    void expectSnackBarReadable() {
        QQuickItem* bar = item("snackBar");
        ASSERT_NE(bar, nullptr);
        // Grabs a real frame, then samples one pixel 4 px in from the bar's left edge at half its
        // height. Only RGB is compared, so alpha plays no part.
        const QImage shown = window().grabWindow();
        const QPointF corner = bar->mapToScene(QPointF(4, bar->height() / 2));
        EXPECT_EQ(shown.pixelColor(corner.toPoint()).rgb(),
                  QColor::fromRgba(app::AppColors::textPrimary()).rgb());
    }

    std::shared_ptr<RecordingOpener> opener_ = std::make_shared<RecordingOpener>();
    std::shared_ptr<platform::RecordingClipboard> clipboard_ =
        std::make_shared<platform::RecordingClipboard>();
};

// --- Discord-required sheet ---

TEST_F(SheetsUiTest, DiscordSheetRetryHidesTheErrorAndShowsTheWaitingRow) {
    startSignedIn();
    // The returned future only resolves when the sheet closes, which this test does not wait for,
    // so it is dropped.
    showDiscordRequiredSheet(views().context(), *auth_).ignore();
    pump();
    ASSERT_NE(item("discordRequiredSheet"), nullptr);
    ASSERT_NE(item("linkConsent"), nullptr);
    EXPECT_EQ(item("desktopLinkWaiting"), nullptr);
    EXPECT_EQ(item("linkError"), nullptr);
    EXPECT_EQ(label("continueWithDiscord"), "Link my Discord");
    save("sheets_discord_ready_en");

    // The click starts a "discord" call that the held fake keeps pending. Until the test answers
    // it, the waiting row shows and the button stays disabled.
    click("continueWithDiscord");
    ASSERT_NE(item("desktopLinkWaiting"), nullptr);
    EXPECT_FALSE(item("continueWithDiscord")->isEnabled());
    save("sheets_discord_linking_en");

    // The failure code "desktop_link_timeout" is expected to show as "Linking did not complete",
    // with the waiting row gone and the button relabelled "Retry".
    auth_->calls.fail("discord", AuthFailedException("desktop_link_timeout"));
    pump();
    EXPECT_EQ(text("linkError"), "Linking did not complete. Try again.");
    EXPECT_EQ(item("desktopLinkWaiting"), nullptr);
    EXPECT_EQ(label("continueWithDiscord"), "Retry");
    save("sheets_discord_failed_en");

    // Retrying clears the error and makes a second "discord" call, so the log holds two entries.
    click("continueWithDiscord");
    EXPECT_EQ(item("linkError"), nullptr);
    EXPECT_NE(item("desktopLinkWaiting"), nullptr);
    EXPECT_EQ(auth_->calls.log, (std::vector<std::string>{"discord", "discord"}));
}

// Before linking starts, Cancel closes the sheet and resolves its future without any auth call.
// While linking, it also sends "cancelDiscord".
TEST_F(SheetsUiTest, DiscordSheetCancelStopsTheLinkOnlyWhileLinking) {
    startSignedIn();
    auto idle = showDiscordRequiredSheet(views().context(), *auth_);
    pump();
    click("discordRequiredCancel");
    EXPECT_TRUE(idle.isReady());
    EXPECT_EQ(item("discordRequiredSheet"), nullptr);
    EXPECT_TRUE(auth_->calls.log.empty());

    auto linking = showDiscordRequiredSheet(views().context(), *auth_);
    pump();
    click("continueWithDiscord");
    click("discordRequiredCancel");
    EXPECT_TRUE(linking.isReady());
    EXPECT_EQ(item("discordRequiredSheet"), nullptr);
    EXPECT_EQ(auth_->calls.log, (std::vector<std::string>{"discord", "cancelDiscord"}));
    // The pending link call ends in cancellation only after the sheet is gone, and the empty snack
    // bar shows that a cancellation is not reported.
    auth_->calls.fail("discord", AuthCancelledException());
    pump();
    EXPECT_EQ(snackBar(), "");
}

TEST_F(SheetsUiTest, DiscordSheetClosesItselfOnSuccess) {
    startSignedIn();
    auto closed = showDiscordRequiredSheet(views().context(), *auth_);
    pump();
    click("continueWithDiscord");
    // Resolving the held call is enough to close the sheet and ready its future, with no further
    // click.
    auth_->calls.succeed("discord");
    pump();
    EXPECT_TRUE(closed.isReady());
    EXPECT_EQ(item("discordRequiredSheet"), nullptr);
}

TEST_F(SheetsUiTest, AnOpenSheetIsReWordedWhenTheLanguageChanges) {
    startSignedIn();
    showDiscordRequiredSheet(views().context(), *auth_).ignore();
    pump();
    click("continueWithDiscord");
    auth_->calls.fail("discord", AuthFailedException("desktop_browser_failed"));
    pump();
    EXPECT_EQ(text("linkError"), "Could not open your browser.");
    // Switching locale while the error is shown must re-word the error and both buttons in the
    // open sheet, without reopening it.
    shell().locales().setLocale("fr").ignore();
    pump();
    EXPECT_EQ(text("linkError"), "Impossible d'ouvrir le navigateur.");
    EXPECT_EQ(label("continueWithDiscord"), "Réessayer");
    EXPECT_EQ(label("discordRequiredCancel"), "Annuler");
}

// --- join-requests sheet ---

TEST_F(SheetsUiTest, AnAcceptedRequestHidesAtOnceAndShowsAgainAfterReopening) {
    startSignedIn();
    click("requestsButton");
    ASSERT_NE(item("matchRequestsSheet"), nullptr);
    EXPECT_NE(item("requestsEmpty"), nullptr);
    save("sheets_requests_empty_en");
    key(Qt::Key_Escape);

    // Two incoming requests raise the app-bar badge to "2" even before the sheet is opened.
    showRequests({request("r1", "  Orin  "), request("r2", "")});
    EXPECT_EQ(text("requestsBadgeText"), "2");
    click("requestsButton");
    ASSERT_NE(item("requestRow_r1"), nullptr);
    ASSERT_NE(item("requestRow_r2"), nullptr);
    EXPECT_EQ(item("requestsEmpty"), nullptr);
    save("sheets_requests_two_en");

    // While "approve r1" is held, the row swaps its accept button for a busy indicator.
    click("requestAccept_r1");
    EXPECT_NE(item("requestBusy_r1"), nullptr);
    EXPECT_EQ(item("requestAccept_r1"), nullptr);
    save("sheets_requests_accepting_en");
    matches_->held.succeed("approve r1");
    pump();
    EXPECT_EQ(item("requestRow_r1"), nullptr);
    EXPECT_NE(item("requestRow_r2"), nullptr);
    EXPECT_EQ(state_->requestsForMe().size(), 2u);  // still listed by the listener

    // Closing and reopening builds a fresh sheet, so r1, still in the state's list, shows again.
    key(Qt::Key_Escape);
    EXPECT_EQ(item("matchRequestsSheet"), nullptr);
    click("requestsButton");
    EXPECT_NE(item("requestRow_r1"), nullptr);
}

TEST_F(SheetsUiTest, AFailedAnswerShowsItsSnackBarAboveTheSheetAndTheButtonsReturn) {
    startSignedIn();
    showRequests({request("r1", "Orin")});
    click("requestsButton");
    click("requestDecline_r1");
    // A failed decline and a failed accept each give their own message, and the row's buttons
    // return so the player can try again.
    matches_->held.fail("deny r1", std::runtime_error("permission-denied"));
    pump();
    EXPECT_EQ(snackBar(), "Could not decline the request. Try again.");
    expectSnackBarReadable();
    EXPECT_NE(item("requestAccept_r1"), nullptr);
    EXPECT_NE(item("requestDecline_r1"), nullptr);
    EXPECT_EQ(item("requestBusy_r1"), nullptr);
    save("sheets_requests_failed_en");

    click("requestAccept_r1");
    matches_->held.fail("approve r1", std::runtime_error("permission-denied"));
    pump();
    EXPECT_EQ(snackBar(), "Could not join right now. Try again.");
}

TEST_F(SheetsUiTest, TwelveRequestsKeepTheSheetInsideTheWindowAndScrollToTheLast) {
    startSignedIn();
    std::vector<MatchRequest> many;
    for (int i = 1; i <= 12; ++i) {
        many.push_back(request("r" + std::to_string(i), "Pilot " + std::to_string(i)));
    }
    showRequests(std::move(many));
    click("requestsButton");
    QQuickItem* sheet = item("matchRequestsSheet");
    ASSERT_NE(sheet, nullptr);
    const QRectF window(QPointF(0, 0), QSizeF(shell().window().size()));
    const QRectF sheetRect = sheet->mapRectToScene(sheet->boundingRect());
    EXPECT_GE(sheetRect.top(), 0.0);
    // The sheet may use at most 90% of the window height, plus 0.5 px for rounding. A 700 px
    // window, for example, allows 630.5 px.
    EXPECT_LE(sheetRect.height(), window.height() * 0.9 + 0.5);
    save("sheets_requests_twelve_en");

    QQuickItem* last = item("requestAccept_r12");
    ASSERT_NE(last, nullptr);
    // Scrolls the last row into view, then requires it to be both inside the window and inside the
    // sheet. The click must reach r12 alone, so the held log lists exactly "approve r12".
    shell().scrollIntoView(last);
    const QRectF lastRect = last->mapRectToScene(last->boundingRect());
    EXPECT_TRUE(window.contains(lastRect));
    EXPECT_TRUE(sheetRect.contains(lastRect));
    click("requestAccept_r12");
    EXPECT_EQ(matches_->held.log, std::vector<std::string>{"approve r12"});
}

// --- account sheet ---

TEST_F(SheetsUiTest, TheAccountSheetClosesWhenTheUserGoes) {
    // The lower-case name "nova" gives the upper-case initial "N". The version line comes from the
    // 15 passed in startAs.
    startAs(testing::user("poster", "nova"));
    showMine({"Mining escort", "Medic on call"});
    click("accountButton");
    ASSERT_NE(item("accountSheet"), nullptr);
    EXPECT_EQ(text("accountInitial"), "N");
    EXPECT_EQ(text("accountName"), "nova");
    EXPECT_NE(item("accountLinkDiscord"), nullptr);
    EXPECT_NE(item("mineRow_b1"), nullptr);
    EXPECT_NE(item("mineRow_b2"), nullptr);
    EXPECT_EQ(text("accountVersion"), "PC version 15");
    EXPECT_EQ(item("adPrivacyOptions"), nullptr);
    // The captions are drawn as written, not upper-cased.
    for (const char* caption : {"accountCaption", "accountBeaconsCaption"}) {
        QQuickItem* found = item(caption);
        ASSERT_NE(found, nullptr) << caption;
        EXPECT_EQ(found->property("font").value<QFont>().capitalization(), QFont::MixedCase)
            << caption;
    }
    EXPECT_EQ(text("accountCaption"), "My account");
    EXPECT_EQ(text("accountBeaconsCaption"), "My beacons");
    // A button with a symbol is as wide as both: each label shows whole,
    // inside its button, and the row's "Close" inside its row.
    auto sceneRect = [](QQuickItem* of) {
        // Uses the item's full width and height rather than its bounding rect, so the containment
        // checks below compare the laid-out boxes.
        return of->mapRectToScene(QRectF(0, 0, of->width(), of->height()));
    };
    const std::pair<const char*, const char*> buttons[] = {
        {"mineClose_b1", "Close"},
        {"accountSignOut", "Sign out"},
        {"accountDelete", "Delete my account and beacons"}};
    for (const auto& [name, caption] : buttons) {
        QQuickItem* button = item(name);
        ASSERT_NE(button, nullptr) << name;
        QQuickItem* label = nullptr;
        // Keeps the last visible descendant whose text equals the caption. A width below
        // implicitWidth would mean the label is squeezed or cut.
        for (QQuickItem* child : button->findChildren<QQuickItem*>()) {
            if (child->isVisible() && child->property("text").toString() == caption) {
                label = child;
            }
        }
        ASSERT_NE(label, nullptr) << name;
        EXPECT_GE(label->width(), label->property("implicitWidth").toDouble()) << name;
        EXPECT_TRUE(sceneRect(button).contains(sceneRect(label))) << name;
    }
    EXPECT_TRUE(sceneRect(item("mineRow_b1")).contains(sceneRect(item("mineClose_b1"))));
    save("sheets_account_en");

    // A sign-out coming from the auth service alone, not from the sheet's button, must still close
    // every sheet and show the sign-in screen.
    auth_->emitSignedOut();
    pump();
    EXPECT_EQ(item("accountSheet"), nullptr);
    EXPECT_EQ(openSheets(), 0u);
    EXPECT_NE(item("loginScreen"), nullptr);
}

TEST_F(SheetsUiTest, TheBeaconRowsAgeFollowsTheClock) {
    startSignedIn();
    showMine({"Mining escort"});
    click("accountButton");
    auto detail = [this] {
        QQuickItem* row = item("mineRow_b1");
        QQuickItem* line = row ? findItem(row, "mineDetail") : nullptr;
        return line ? line->property("text").toString().toStdString() : "<none>";
    };
    EXPECT_EQ(detail(), "Industrie \u00b7 12 min ago");
    QQuickItem* row = item("mineRow_b1");
    // Advancing the virtual clock 3 minutes turns "12 min ago" into "15 min ago". The pointer
    // check then shows that the same row item updated in place rather than being rebuilt.
    loop_.advance(std::chrono::minutes(3));
    pump();
    EXPECT_EQ(detail(), "Industrie \u00b7 15 min ago");
    EXPECT_EQ(item("mineRow_b1"), row) << "the same row";
}

TEST_F(SheetsUiTest, AFailedBeaconCloseShowsItsSnackBarWhileTheRowIsShown) {
    startSignedIn();
    showMine({"Mining escort", "Medic on call"});
    click("accountButton");
    click("mineClose_b1");
    listings_->held.fail("close b1", std::runtime_error("permission-denied"));
    pump();
    EXPECT_EQ(snackBar(), "Could not close the beacon. Try again.");
    EXPECT_NE(item("mineRow_b1"), nullptr);

    // A row that left before its call failed shows nothing.
    loop_.advance(SnackBarHost::kShownFor);
    click("mineClose_b2");
    showMine({"Mining escort"});
    ASSERT_EQ(item("mineRow_b2"), nullptr);
    listings_->held.fail("close b2", std::runtime_error("unavailable"));
    pump();
    EXPECT_EQ(snackBar(), "");
}

TEST_F(SheetsUiTest, SignOutClosesTheSheetOnceAsTheUserGoes) {
    startSignedIn();
    click("accountButton");
    EXPECT_EQ(item("accountLinkDiscord"), nullptr);  // Discord already linked
    EXPECT_NE(item("accountNoBeacon"), nullptr);
    click("accountSignOut");
    // The call succeeds and the signed-out event follows. The sheet must be closed once, leaving
    // no layer behind.
    auth_->calls.succeed("signOut");
    auth_->emitSignedOut();
    pump();
    EXPECT_EQ(openSheets(), 0u);
    EXPECT_NE(item("loginScreen"), nullptr);
}

TEST_F(SheetsUiTest, AFailedSignOutShowsItsSnackBarAndKeepsTheSheet) {
    startSignedIn();
    click("accountButton");
    click("accountSignOut");
    auth_->calls.fail("signOut", std::runtime_error("network"));
    pump();
    EXPECT_EQ(snackBar(), "Couldn't sign out. Try again.");
    EXPECT_EQ(openSheets(), 1u);
    EXPECT_NE(item("accountSheet"), nullptr);
    // After a failed sign-out the sheet stays, and its button is enabled again for a retry.
    EXPECT_TRUE(item("accountSignOut")->isEnabled()) << "ready to be pressed again";
    expectSnackBarReadable();
}

TEST_F(SheetsUiTest, TheDiscordSheetStacksOverTheAccountSheetAndReturnsToIt) {
    startAs(testing::user("poster", "Nova"));
    click("accountButton");
    // The link button opens the Discord sheet on top. Escape then pops only that layer, leaving
    // the account sheet in place.
    click("accountLinkDiscord");
    ASSERT_NE(item("discordRequiredSheet"), nullptr);
    EXPECT_NE(item("accountSheet"), nullptr);
    EXPECT_EQ(openSheets(), 2u);
    save("sheets_discord_over_account_en");

    key(Qt::Key_Escape);
    EXPECT_EQ(item("discordRequiredSheet"), nullptr);
    ASSERT_NE(item("accountSheet"), nullptr);

    // Linked meanwhile: the sheet rebuilds without its link button.
    auth_->controller.add(testing::user("poster", "Nova", "2222"));
    pump();
    EXPECT_EQ(item("accountLinkDiscord"), nullptr);
}

TEST_F(SheetsUiTest, DeletionAsksFirstAndClosesTheSheetOnSuccess) {
    startSignedIn();
    click("accountButton");
    click("accountDelete");
    ASSERT_NE(item("deleteAccountDialog"), nullptr);
    save("sheets_account_delete_dialog_en");
    // Cancelling the dialog must start no "deleteAccount" call. Only confirming makes the fake
    // hold one, and its success closes the sheet.
    click("deleteAccountCancel");
    EXPECT_EQ(item("deleteAccountDialog"), nullptr);
    EXPECT_FALSE(auth_->calls.holding("deleteAccount"));

    click("accountDelete");
    click("deleteAccountConfirm");
    ASSERT_TRUE(auth_->calls.holding("deleteAccount"));
    auth_->calls.succeed("deleteAccount");
    pump();
    EXPECT_EQ(item("accountSheet"), nullptr);
}

TEST_F(SheetsUiTest, ARefusedLegalLinkGivesItsSnackBar) {
    startSignedIn();
    click("accountButton");
    opener_->answer = false;
    click("privacyLink");
    // The link is built from the host passed in startAs, a page name, and "-en" from the current
    // language.
    EXPECT_EQ(opener_->opened, std::vector<std::string>{
                                   "https://www.maker.example/veltrakin-confidentialite-en.html"});
    EXPECT_EQ(snackBar(), "Could not open the link.");
    expectSnackBarReadable();
    save("sheets_account_link_refused_en");

    opener_->answer = true;
    // Waits out the refusal's snack bar, so the empty check after the accepted link means nothing
    // new was shown.
    loop_.advance(SnackBarHost::kShownFor);
    pump();
    click("legalNoticeLink");
    EXPECT_EQ(opener_->opened.back(),
              "https://www.maker.example/veltrakin-mentions-legales-en.html");
    EXPECT_EQ(snackBar(), "");

    // The sign-in screen's row does the same.
    auth_->emitSignedOut();
    pump();
    opener_->answer = false;
    click("legalNoticeLink");
    EXPECT_EQ(snackBar(), "Could not open the link.");
}

TEST_F(SheetsUiTest, CopyDiagnosticsShowsOnlyWhileTheLogIsOn) {
    startSignedIn();
    // Starts with the diagnostic log off, so the button must be absent. The log is reset again at
    // the end so it does not leak into later tests.
    app::DiagLog::resetForTesting();
    click("accountButton");
    EXPECT_EQ(item("copyDiagnostics"), nullptr);
    key(Qt::Key_Escape);

    QTemporaryDir dir;
    app::DiagLog::enable(dir.filePath("logs/diag.log").toStdString());
    click("accountButton");
    ASSERT_NE(item("copyDiagnostics"), nullptr);
    save("sheets_account_diagnostics_en");
    click("copyDiagnostics");
    ASSERT_EQ(clipboard_->texts.size(), 1u);
    // rfind with position 0 is a prefix test: the copied text must begin with the build line made
    // from the 15 given in startAs.
    EXPECT_EQ(clipboard_->texts[0].rfind("Veltrakin build 15\n", 0), 0u);
    EXPECT_EQ(snackBar(), "Diagnostics copied. Paste them to support.");
    app::DiagLog::resetForTesting();
}

TEST_F(SheetsUiTest, AvatarInitialsAreWholeUpperCaseCodePoints) {
    struct Case {
        const char* name;
        QString initial;
    };
    // Cases: an accented lower-case letter is upper-cased whole, an emoji outside the BMP stays
    // one code point rather than half a surrogate pair, and an empty name falls back to "?". Each
    // case signs in a user with the same uid and a new name.
    const std::vector<Case> cases = {
        {"élodie", "É"}, {"\U0001F680 rocket", "\U0001F680"}, {"", "?"}};
    start();
    for (const auto& c : cases) {
        auth_->controller.add(testing::user("u1", c.name, "1"));
        pump();
        EXPECT_EQ(text("accountButtonInitial"), c.initial) << c.name;
        click("accountButton");
        EXPECT_EQ(text("accountInitial"), c.initial) << c.name;
        key(Qt::Key_Escape);
    }
}

// --- Escape after the focused row went ---

TEST_F(SheetsUiTest, EscapeClosesTheSheetAfterItsOnlyRowWentWithTheFocusedButton) {
    // Each case opens a sheet holding one row, then presses that row's button so the row, and the
    // focused button with it, disappear. Escape must still close the sheet, and a freshly opened
    // sheet must close on Escape as well.
    struct Case {
        const char* sheet;
        std::function<void()> open;
        // Presses the row's button and lets its call succeed, so the row goes.
        std::function<void()> answerTheRow;
    };
    const std::vector<Case> cases{
        {"matchRequestsSheet",
         [this] {
             showRequests({request("r1", "Orin")});
             click("requestsButton");
         },
         [this] {
             click("requestAccept_r1");
             matches_->held.succeed("approve r1");
             // Publishing an empty list after the success removes the request, so the sheet falls
             // back to its empty placeholder.
             showRequests({});
             ASSERT_NE(item("requestsEmpty"), nullptr);
         }},
        {"accountSheet",
         [this] {
             showMine({"Mining escort"});
             click("accountButton");
         },
         [this] {
             click("mineClose_b1");
             listings_->held.succeed("close b1");
             showMine({});
             ASSERT_NE(item("accountNoBeacon"), nullptr);
         }},
    };
    startSignedIn();
    for (const Case& c : cases) {
        c.open();
        ASSERT_NE(item(c.sheet), nullptr) << c.sheet;
        c.answerTheRow();
        key(Qt::Key_Escape);
        EXPECT_EQ(item(c.sheet), nullptr) << c.sheet;
        EXPECT_EQ(openSheets(), 0u) << c.sheet;
        // A fresh sheet closes on Escape as well.
        c.open();
        key(Qt::Key_Escape);
        EXPECT_EQ(openSheets(), 0u) << c.sheet;
    }
}

// --- a sheet closed while its call is in flight ---

TEST_F(SheetsUiTest, ASheetClosedWhileItsCallIsInFlightShowsNothingWhenItFails) {
    // In each of the three sheets, a call is started and the sheet is closed with Escape before
    // the call fails. The failure must show no snack bar and reopen nothing.
    startSignedIn();
    showRequests({request("r1", "Orin")});
    click("requestsButton");
    click("requestAccept_r1");
    key(Qt::Key_Escape);
    ASSERT_EQ(item("matchRequestsSheet"), nullptr);
    matches_->held.fail("approve r1", std::runtime_error("unavailable"));
    pump();
    EXPECT_EQ(snackBar(), "");

    click("accountButton");
    click("accountSignOut");
    key(Qt::Key_Escape);
    ASSERT_EQ(item("accountSheet"), nullptr);
    auth_->calls.fail("signOut", std::runtime_error("network"));
    pump();
    EXPECT_EQ(snackBar(), "");

    showDiscordRequiredSheet(views().context(), *auth_).ignore();
    pump();
    click("continueWithDiscord");
    key(Qt::Key_Escape);
    auth_->calls.fail("discord", AuthFailedException("desktop_link_timeout"));
    pump();
    EXPECT_EQ(openSheets(), 0u);
    EXPECT_EQ(snackBar(), "");
}

}  // namespace
}  // namespace veltrakin::matchmaking
