// The beacon detail, the posting form, the join sheet and the crew's
// confirmation dialog drawn over the real shell offscreen: what each shows,
// what a press sends, and screenshots of every form type, join display and
// dialog.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "crew_pages_ui_fixture.h"

#include <QQmlComponent>

#include "app/matchmaking/ui/board/crew_screen.h"
#include "app/matchmaking/ui/board/join_flow.h"
#include "app/matchmaking/ui/board/post_form.h"
#include "app/matchmaking/ui/shown_text.h"
#include "app/matchmaking/ui/text_units.h"
#include "app/matchmaking/ui/views/join_sheet_model.h"
#include "app/matchmaking/ui/views/post_listing_model.h"

namespace veltrakin::matchmaking {
namespace {

using testing::beacon;

// Another player's text as the views show it: isolated.
QString shown(const char* text) {
    // Expected text for anything another player wrote goes through isolatedText, just as the views
    // show it.
    return QString::fromStdString(isolatedText(text));
}

// Keeps the handle of the pushed form so the tests can check whether the page has closed.
class PostFormUiTest : public CrewPagesUiTest {
  protected:
    void openForm() {
        startCrew();
        page_ = views().context().pushPage(kPostListingPage, PostListingArguments{state_.get()});
        pump();
        ASSERT_NE(item("postListingPage"), nullptr);
    }
    // Reads the QML "checked" property; the item must exist, as the pointer is used without a
    // check.
    bool checked(const QString& name) { return item(name)->property("checked").toBool(); }
    QQuickItem* input(const QString& name) { return item(name); }

    std::optional<ViewContext::Opened<void>> page_;
};

// The defaults are 2 seats with minus disabled, so 2 is the least a beacon can ask for, while plus
// stays enabled.
TEST_F(PostFormUiTest, ADoublePressSendsOneBeaconAndThePageClosesOnSuccess) {
    openForm();
    EXPECT_EQ(textOf("pageTitle"), "Raise a beacon");
    EXPECT_EQ(textOf("activityDropdownText"), "Combat / sécurité");
    EXPECT_EQ(textOf("roleDropdownText"), "Escorte");
    EXPECT_EQ(textOf("languageDropdownText"), "FR");
    EXPECT_EQ(textOf("headcountValue"), "2");
    EXPECT_FALSE(item("headcountMinus")->isEnabled());
    EXPECT_TRUE(item("headcountPlus")->isEnabled());
    EXPECT_EQ(item("headcountMinus")->property("tooltip").toString(), "Less");
    EXPECT_EQ(item("headcountPlus")->property("tooltip").toString(), "More");
    EXPECT_FALSE(checked("approvalSwitch"));
    save("post_form_activity");

    clickInView("postSubmit");
    clickInView("postSubmit");
    // The second press is ignored while the first post is held, and the button stays enabled, so
    // it is not the disabled state that blocks it.
    ASSERT_EQ(boardListings_->posts.log.size(), 1u) << "the second press does nothing";
    EXPECT_TRUE(item("postSubmit")->isEnabled()) << "the button stays enabled";
    const NewListing& sent = boardListings_->sent.front();
    EXPECT_EQ(sent.activity, "combat");
    EXPECT_EQ(sent.role, "Escorte");
    EXPECT_EQ(sent.headcount, 2);

    // Answers the held post with the id "b-new", which lets the form close.
    boardListings_->posts.succeed("createListing", "b-new");
    pump();
    EXPECT_TRUE(page_->closed.isReady());
    EXPECT_EQ(item("postListingPage"), nullptr);
    EXPECT_EQ(snackBar(), "") << "no message on success";

    // The new beacon reaches the board through the listener only.
    EXPECT_TRUE(state_->listings().empty());
    // After a successful post the board is still empty; only a snapshot with the beacon posted by
    // "me" makes it count as active.
    Listing raised = beacon("b-new");
    raised.posterUid = "me";
    deliver({raised});
    EXPECT_EQ(state_->activeBeaconCount(), 1);
}

// The seat count goes from 2 to 4 with two presses on plus, and the approval switch is turned on
// before the post fails.
TEST_F(PostFormUiTest, AFailedPostKeepsEverythingEntered) {
    openForm();
    click("beaconMedical");
    type("situationFieldInput", "Down near Daymar");
    type("rewardFieldInput", "5000");
    type("systemFieldInput", "Stanton");
    clickInView("headcountPlus");
    clickInView("headcountPlus");
    clickInView("approvalSwitch");
    EXPECT_TRUE(checked("approvalSwitch"));
    EXPECT_EQ(textOf("rewardFieldSuffix"), "aUEC");

    clickInView("postSubmit");
    // The held post fails, so the form stays open with every value still in place.
    boardListings_->posts.fail("createListing", std::runtime_error("internal"));
    pump();
    EXPECT_EQ(snackBar(), "Couldn't publish. Try again.");
    EXPECT_FALSE(page_->closed.isReady());
    EXPECT_EQ(textOf("situationFieldInput"), "Down near Daymar");
    EXPECT_EQ(textOf("rewardFieldInput"), "5000");
    EXPECT_EQ(textOf("systemFieldInput"), "Stanton");
    EXPECT_EQ(textOf("headcountValue"), "4");
    EXPECT_TRUE(checked("approvalSwitch"));
    save("post_form_failed");

    // The player may submit again: the same beacon goes out.
    clickInView("postSubmit");
    // Two entries: the failed post and the retry, which carries the same values.
    ASSERT_EQ(boardListings_->sent.size(), 2u);
    const NewListing& again = boardListings_->sent.back();
    EXPECT_EQ(again.beaconType, BeaconType::medical);
    EXPECT_EQ(again.note, "Down near Daymar");
    EXPECT_EQ(again.reward, "5000");
    EXPECT_EQ(again.system, "Stanton");
    EXPECT_EQ(again.headcount, 4);
    EXPECT_TRUE(again.requiresApproval);
}

// The note typed under the activity type must survive switches to the other types and back.
TEST_F(PostFormUiTest, FieldsTheTypeHidesKeepTheirTextAndTheDropdownsChoose) {
    openForm();
    type("noteFieldInput", "mic required");
    clickInView("activityDropdown");
    save("post_form_activity_dropdown");
    // Choosing Industrie resets the role to that activity's first role, Minage.
    click("activityDropdown_industrie");
    EXPECT_EQ(textOf("activityDropdownText"), "Industrie");
    EXPECT_EQ(textOf("roleDropdownText"), "Minage") << "the role resets to the first one";

    // The combat type hides the note and the activity dropdown and shows the situation field in
    // their place.
    click("beaconCombat");
    EXPECT_EQ(item("noteField"), nullptr);
    EXPECT_EQ(item("activityDropdown"), nullptr);
    EXPECT_NE(item("situationField"), nullptr);
    // Nothing described: the error shows under the situation, nothing is sent.
    clickInView("postSubmit");
    EXPECT_TRUE(boardListings_->posts.log.empty());
    EXPECT_EQ(textOf("situationFieldError"), "Describe your situation to raise an SOS.");
    save("post_form_combat_situation_missing");
    // A single typed character is enough to clear the error.
    type("situationFieldInput", "C");
    EXPECT_EQ(item("situationFieldError"), nullptr) << "the first change clears the error";

    click("beaconActivity");
    EXPECT_EQ(textOf("noteFieldInput"), "mic required");
    EXPECT_EQ(textOf("activityDropdownText"), "Industrie");
    EXPECT_EQ(textOf("roleDropdownText"), "Minage");

    click("beaconTransport");
    // The situation text typed under combat is still there under transport.
    EXPECT_EQ(textOf("situationFieldInput"), "C");
    save("post_form_transport");
    click("beaconMedical");
    save("post_form_medical");
    click("beaconCombat");
    save("post_form_combat");
}

// A text longer than its field's lines stays inside the field's box: it
// scrolls there, with the cursor kept in view, and nothing is drawn beneath.
TEST_F(PostFormUiTest, ALongTextStaysInsideItsMultiLineField) {
    openForm();
    // The same check for the two multi-line fields: the situation under medical and the note under
    // activity.
    struct Case {
        const char* beaconType;
        const char* field;
    };
    for (const Case& c :
         {Case{"beaconMedical", "situationField"}, Case{"beaconActivity", "noteField"}}) {
        click(c.beaconType);
        // Six copies of the sentence, enough to run past the field's visible lines.
        type(
            QString(c.field) + "Input",
            QString("Convoy under attack near Daymar, two ships down, need a medic. ").repeated(6));
        QQuickItem* field = item(c.field);
        QQuickItem* input = item(QString(c.field) + "Input");
        ASSERT_NE(field, nullptr) << c.field;
        ASSERT_NE(input, nullptr) << c.field;
        // The field's box: the part of the field that holds the input.
        QQuickItem* box = input;
        // Walks up from the input to the ancestor that is a direct child of the field: that item
        // is the box.
        while (box->parentItem() && box->parentItem() != field) {
            box = box->parentItem();
        }
        const QRectF boxRect = box->mapRectToScene(box->boundingRect());
        // The box keeps the height of its lines; the text is taller.
        EXPECT_LT(boxRect.height(), input->property("contentHeight").toDouble()) << c.field;
        // What the input draws is cut at a frame inside the box.
        QQuickItem* clipping = input->parentItem();
        // The first ancestor of the input that clips is the frame its drawing is cut at.
        while (clipping && !clipping->clip()) {
            clipping = clipping->parentItem();
        }
        ASSERT_NE(clipping, nullptr) << c.field;
        const QRectF clipRect = clipping->mapRectToScene(clipping->boundingRect());
        EXPECT_TRUE(boxRect.contains(clipRect)) << c.field;
        // The cursor, at the end of the text, is inside that frame.
        const QRectF cursor = input->mapRectToScene(input->property("cursorRectangle").toRectF());
        EXPECT_TRUE(clipRect.contains(cursor)) << c.field;
        save(QString("post_form_long_%1").arg(c.field));
    }
}

// Typing stops at the lengths the back end takes, so what the form holds can
// be posted: the situation and note at 1000 characters, the reward at 200,
// the star system at 100 (UTF-16 code units, as the fields count them).
TEST_F(PostFormUiTest, TypingStopsAtTheLimitsTheBackEndTakes) {
    openForm();
    // The form's model is reached through the page so the fields can be prefilled without typing
    // every character.
    auto* form = item("postListingPage")->findChild<PostListingModel*>();
    ASSERT_NE(form, nullptr);
    struct Case {
        const char* beaconType;
        const char* field;
        const char* property;
        int limit;
    };
    // The limits: 1000 for the situation and the note, 200 for the reward and 100 for the star
    // system.
    const Case cases[] = {{"beaconMedical", "situationField", "situation", 1000},
                          {"beaconMedical", "rewardField", "reward", 200},
                          {"beaconMedical", "systemField", "system", 100},
                          {"beaconActivity", "noteField", "note", 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        click(c.beaconType);
        // Nearly full (accents: one character, two bytes each), then typed on
        // at the end.
        form->setProperty(c.property, QString(c.limit - 2, QChar(0xE9)));
        pump();
        QQuickItem* typed = item(QString(c.field) + "Input");
        ASSERT_NE(typed, nullptr);
        shell().scrollIntoView(typed);
        typed->forceActiveFocus();
        // The cursor is put at the end of the prefilled text, so the keys are typed after it.
        typed->setProperty("cursorPosition", c.limit - 2);
        // Five keys are typed but only two places remain, so only "ab" gets in and the field ends
        // exactly at its limit.
        for (const char key : std::string("abcde")) {
            QTest::keyClick(&window(), key);
        }
        pump();
        EXPECT_EQ(textOf(QString(c.field) + "Input"), QString(c.limit - 2, QChar(0xE9)) + "ab");
        EXPECT_EQ(form->property(c.property).toString().size(), c.limit);
    }
    // Pasted past the limit: the paste is cut there.
    input("noteFieldInput")->setProperty("cursorPosition", 0);
    form->setProperty("note", QString());
    pump();
    input("noteFieldInput")->forceActiveFocus();
    // Inserting 1500 characters at once checks that a paste is cut to 1000 as well as typing.
    QMetaObject::invokeMethod(input("noteFieldInput"), "insert", Q_ARG(int, 0),
                              Q_ARG(QString, QString(1500, 'p')));
    pump();
    EXPECT_EQ(form->property("note").toString(), QString(1000, 'p'));

    // The post is sent from the medical type, with the fields still holding their limit lengths:
    // 1000, 200 and 100 UTF-16 units.
    click("beaconMedical");
    clickInView("postSubmit");
    ASSERT_EQ(boardListings_->sent.size(), 1u);
    const NewListing& sent = boardListings_->sent.front();
    EXPECT_EQ(utf16Length(sent.note), 1000u);
    EXPECT_EQ(utf16Length(sent.reward.value_or("")), 200u);
    EXPECT_EQ(utf16Length(sent.system.value_or("")), 100u);
}

TEST_F(PostFormUiTest, TheStepperStopsAtFifty) {
    openForm();
    // At most 60 presses, stopping as soon as plus is disabled; from the default 2, 48 presses
    // reach 50.
    for (int i = 0; i < 60; ++i) {
        if (!item("headcountPlus")->isEnabled()) {
            break;
        }
        clickInView("headcountPlus");
    }
    EXPECT_EQ(textOf("headcountValue"), "50");
    EXPECT_FALSE(item("headcountPlus")->isEnabled());
    EXPECT_TRUE(item("headcountMinus")->isEnabled());
}

class JoinSheetUiTest : public CrewPagesUiTest {
  protected:
    // The flow's result is ignored; the test reads the outcome from the sheet.
    void openJoin(const Listing& listing) {
        startJoinFlow(views().context(), *state_, listing).ignore();
        pump();
        ASSERT_NE(item("joinSheet"), nullptr);
    }
    // The sheet's model is found as a child of the sheet item.
    JoinSheetModel* model() { return item("joinSheet")->findChild<JoinSheetModel*>(); }
};

TEST_F(JoinSheetUiTest, AReadyChannelOpensDiscordAtTheServerAndChannel) {
    startCrew();
    openJoin(beacon("b1"));
    EXPECT_EQ(textOf("joinTitle"), "Join the channel");
    EXPECT_NE(item("joinConnecting"), nullptr);
    save("join_connecting");

    // The held join succeeds with channel id "555", so the link should be built from the fixture's
    // server id and that channel.
    boardMatches_->joins.succeed("join b1", JoinResult{JoinOutcome::channelReady, "555"});
    pump();
    EXPECT_EQ(textOf("joinHeading"), "Your channel is ready");
    EXPECT_EQ(item("joinClose"), nullptr) << "no close button on a ready channel";
    ASSERT_NE(item("joinSymbol"), nullptr);
    EXPECT_EQ(item("joinSymbol")->property("name").toString(), "check_circle");
    ASSERT_NE(shell().itemIn("joinOpenDiscord", "actionSymbol"), nullptr);
    EXPECT_EQ(shell().itemIn("joinOpenDiscord", "actionSymbol")->property("name").toString(),
              "discord");
    save("join_channel_ready");
    click("joinOpenDiscord");
    ASSERT_EQ(opener_->opened.size(), 1u);
    EXPECT_EQ(opener_->opened[0], "discord://-/channels/777000111/555");
    EXPECT_EQ(snackBar(), "");
    // Opening Discord leaves the sheet on its stack.
    EXPECT_EQ(views().sheetStack().size(), 1u) << "the sheet stays open";
}

TEST_F(JoinSheetUiTest, RequestSentAndFullCloseWithTheirButton) {
    struct Case {
        BeaconType type;
        bool approval;
        JoinOutcome outcome;
        const char* title;
        const char* heading;
        const char* symbol;
        const char* screenshot;
    };
    // Two outcomes that have no channel: each shows its symbol in the warn colour, offers no
    // Discord button and closes with its own button.
    const Case cases[] = {
        {BeaconType::activity, true, JoinOutcome::requestSent, "Join the channel", "Request sent",
         "hourglass_empty", "join_request_sent"},
        {BeaconType::medical, false, JoinOutcome::full, "Answer the SOS", "Beacon full", "block",
         "join_full"},
    };
    startCrew();
    for (const Case& c : cases) {
        // The id comes from the screenshot name, so each case answers its own held join, such as
        // "join b-join_full".
        Listing listing = beacon("b-" + std::string(c.screenshot), c.type);
        listing.requiresApproval = c.approval;
        openJoin(listing);
        boardMatches_->joins.succeed("join " + listing.id, JoinResult{c.outcome, std::nullopt});
        pump();
        EXPECT_EQ(textOf("joinTitle"), c.title);
        EXPECT_EQ(textOf("joinHeading"), c.heading);
        ASSERT_NE(item("joinSymbol"), nullptr);
        EXPECT_EQ(item("joinSymbol")->property("name").toString(), c.symbol);
        EXPECT_EQ(item("joinSymbol")->property("color").value<QColor>(),
                  QColor::fromRgba(app::AppColors::current().warn));
        EXPECT_EQ(item("joinOpenDiscord"), nullptr);
        save(c.screenshot);
        click("joinClose");
        EXPECT_EQ(item("joinSheet"), nullptr) << c.screenshot;
    }
}

TEST_F(JoinSheetUiTest, AFailureThenRetryShowsEachDisplayInTurn) {
    startCrew();
    openJoin(beacon("b1", BeaconType::combat));
    // The list starts with the display shown on opening, and the handler adds a display only when
    // it differs from the last one.
    std::vector<QString> shown{model()->display()};
    QObject::connect(model(), &JoinSheetModel::changed, [&] {
        if (shown.back() != model()->display()) {
            shown.push_back(model()->display());
        }
    });
    boardMatches_->joins.fail("join b1", std::runtime_error("deadline-exceeded"));
    pump();
    EXPECT_EQ(textOf("joinFailureText"), "Could not join right now. Try again.");
    save("join_failure");
    click("joinRetry");
    // The retry succeeds without a channel id, so the ready display shows the Discord button
    // disabled.
    boardMatches_->joins.succeed("join b1", JoinResult{JoinOutcome::channelReady, std::nullopt});
    pump();
    // Each display is recorded once, in order, through the failure and the retry.
    EXPECT_EQ(shown, (std::vector<QString>{"connecting", "failure", "connecting", "channelReady"}));
    EXPECT_FALSE(item("joinOpenDiscord")->isEnabled()) << "no channel id: disabled";
    EXPECT_EQ(snackBar(), "");
}

TEST_F(JoinSheetUiTest, ClosedWhileConnectingThenFailingShowsNothing) {
    startCrew();
    openJoin(beacon("b1"));
    // Escape closes the sheet while the join is still held; the failure that comes after must show
    // neither the sheet nor a snack bar.
    key(Qt::Key_Escape);
    EXPECT_EQ(item("joinSheet"), nullptr);
    boardMatches_->joins.fail("join b1", std::runtime_error("internal"));
    pump();
    EXPECT_EQ(item("joinSheet"), nullptr);
    EXPECT_TRUE(views().sheetStack().empty());
    EXPECT_EQ(snackBar(), "");
}

class CrewDialogUiTest : public CrewPagesUiTest {
  protected:
    // Each call builds a new screen state over the same state and opener, with the same voice
    // channel settings as the fixture.
    std::shared_ptr<CrewScreenState> board() {
        return CrewScreenState::create(views().context(), *state_, opener_,
                                       {"777000111", "discord.test"});
    }
};

// Escape and cancel each close the dialog without a repository call; only the accept sends "leave
// m1".
TEST_F(CrewDialogUiTest, CloseSessionDismissedOrCancelledCallsNothingConfirmedLeaves) {
    startCrew();
    auto crew = board();
    crew->closeSession("m1");
    pump();
    EXPECT_EQ(textOf("dialogTitle"), "Close the session?");
    EXPECT_EQ(textOf("crewConfirmText"),
              "The voice channel will be deleted and members removed. This cannot be undone.");
    save("crew_confirm_close_session");

    key(Qt::Key_Escape);
    EXPECT_EQ(item("crewConfirmDialog"), nullptr);
    crew->closeSession("m1");
    pump();
    click("crewConfirmCancel");
    EXPECT_EQ(item("crewConfirmDialog"), nullptr);
    // The held log stays empty after both dismissals, so neither reached the repository.
    EXPECT_TRUE(boardMatches_->held.log.empty());

    crew->closeSession("m1");
    pump();
    click("crewConfirmAccept");
    EXPECT_EQ(boardMatches_->held.log, std::vector<std::string>{"leave m1"});
    boardMatches_->held.succeed("leave m1");
    pump();
    EXPECT_EQ(snackBar(), "");
}

TEST_F(CrewDialogUiTest, FreeAbsentSeatsAsksFirst) {
    startCrew();
    auto crew = board();
    // The dialog comes first; the request "free m2" is sent only after the accept.
    crew->freeAbsentSeats("m2");
    pump();
    EXPECT_EQ(textOf("dialogTitle"), "Free absent seats?");
    save("crew_confirm_free_seats");
    click("crewConfirmAccept");
    EXPECT_EQ(boardMatches_->held.log, std::vector<std::string>{"free m2"});
    boardMatches_->held.succeed("free m2");
    pump();
}

class DetailUiTest : public CrewPagesUiTest {
  protected:
    // Keeps the handle of the pushed detail page so the tests can check whether it closed.
    void openDetail(const Listing& listing) {
        page_ = views().context().pushPage(kListingDetailPage,
                                           ListingDetailArguments{listing, state_.get()});
        pump();
        ASSERT_NE(item("listingDetailPage"), nullptr);
    }
    std::optional<ViewContext::Opened<void>> page_;
};

TEST_F(DetailUiTest, ReportingTwiceThanksTwice) {
    startCrew();
    // A beacon from another player, raised five minutes ago, so the report action and the Join
    // button are shown.
    Listing listing = recentBeacon("b2");
    listing.note = "Mic required";
    openDetail(listing);
    EXPECT_EQ(textOf("pageTitle"), shown("Escorte"));
    EXPECT_EQ(textOf("detailSubtitle"), "Combat / sécurité");
    EXPECT_EQ(textOf("detailNoteText"), shown("Mic required"));
    EXPECT_EQ(item("detailCloseMine"), nullptr);
    EXPECT_EQ(item("detailAnswer")->property("label").toString(), "Join");
    save("detail_activity");

    for (int round = 0; round < 2; ++round) {
        click("detailReport");
        ASSERT_EQ(textOf("dialogTitle"), "Report this beacon?");
        if (round == 0) {
            save("detail_report_dialog");
        }
        click("crewConfirmAccept");
        boardListings_->held.succeed("report b2");
        pump();
        EXPECT_EQ(snackBar(), "Beacon reported. Thanks.") << round;
        // Advancing the loop by the snack bar's display time hides it, so the second round starts
        // with none shown.
        loop_.advance(SnackBarHost::kShownFor);
        pump();
        EXPECT_EQ(snackBar(), "");
    }
    // Both reports reach the repository; the second is not merged into the first.
    EXPECT_EQ(boardListings_->held.log, (std::vector<std::string>{"report b2", "report b2"}));
}

TEST_F(DetailUiTest, AFailedReportShowsItsSnackBarOverTheDetail) {
    startCrew();
    openDetail(recentBeacon("b2"));
    click("detailReport");
    click("crewConfirmAccept");
    // The held report fails; the message shows over the detail, which stays open so the report can
    // be sent again.
    boardListings_->held.fail("report b2", std::runtime_error("unavailable"));
    pump();
    EXPECT_EQ(snackBar(), "Could not send the report. Try again.");
    EXPECT_NE(item("listingDetailPage"), nullptr);
    EXPECT_NE(item("detailReport"), nullptr) << "the report can be sent again";
}

TEST_F(DetailUiTest, AnUrgentBeaconShowsItsNoteAsTheSubtitleAndAllRows) {
    startCrew();
    // A medical beacon with no role: the title is "Critical", the note becomes the subtitle and
    // the separate note block is not shown.
    Listing listing = recentBeacon("b4", BeaconType::medical, "autre");
    listing.role = "";
    listing.note = "Down near Daymar";
    listing.reward = "5000 aUEC";
    listing.system = "Stanton";
    openDetail(listing);
    EXPECT_EQ(textOf("pageTitle"), "Critical");
    EXPECT_EQ(textOf("detailSubtitle"), shown("Down near Daymar"));
    EXPECT_EQ(item("detailNote"), nullptr);
    // With the reward and the system filled in, the fifth detail row is present.
    EXPECT_NE(item("detailRow_4"), nullptr);
    EXPECT_EQ(item("detailAnswer")->property("label").toString(), "Respond");
    save("detail_medical");
}

TEST_F(DetailUiTest, ClosingOwnBeaconPopsThePage) {
    startCrew();
    Listing listing = recentBeacon("b3");
    // Posted by the signed-in player, so the detail offers neither Join nor Report, only the
    // close.
    listing.posterUid = "me";
    openDetail(listing);
    EXPECT_EQ(item("detailAnswer"), nullptr);
    EXPECT_EQ(item("detailReport"), nullptr);
    save("detail_own");
    clickInView("detailCloseMine");
    // The page stays open while the close is held and pops only after the held close succeeds.
    EXPECT_FALSE(page_->closed.isReady()) << "closed only once the close is done";
    boardListings_->held.succeed("close b3");
    pump();
    EXPECT_TRUE(page_->closed.isReady());
    EXPECT_EQ(item("listingDetailPage"), nullptr);
    EXPECT_EQ(snackBar(), "");
}

// The board's wide layout embeds the view by beacon id.
TEST_F(DetailUiTest, ThePaneFollowsTheBoardsBeaconAndAsksToClearOnceClosed) {
    startCrew();
    // The board must hold the beacon before the pane is built, since the pane finds it by id
    // alone.
    Listing mine = recentBeacon("b5");
    mine.posterUid = "me";
    deliver({mine});
    QQmlComponent component(&shell().engine());
    // The pane is built from inline QML with a counter that each closed signal raises.
    component.setData(
        "import QtQuick\nimport Veltrakin.Matchmaking\n"
        "ListingDetailView { width: 600; height: 700; listingId: \"b5\"; property int cleared: 0;"
        " onClosed: cleared = cleared + 1 }",
        QUrl("qrc:/pane_test.qml"));
    // The test owns the created pane, so it is destroyed at the end of the test.
    std::unique_ptr<QQuickItem> pane(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(pane, nullptr) << component.errorString().toStdString();
    // Parenting it to the shell's root lets the item lookups find the pane's children.
    pane->setParentItem(shell().root());
    pump();
    ASSERT_EQ(item("detailPane_b5"), pane.get());
    EXPECT_EQ(textOf("detailHeadline"), shown("Escorte"));

    // The next snapshot changes the beacon: the pane shows it as it is now.
    mine.role = "Gunner";
    // A new snapshot with a different role: the pane shows the beacon as it is now.
    deliver({mine});
    EXPECT_EQ(textOf("detailHeadline"), shown("Gunner"));

    clickInView("detailCloseMine");
    boardListings_->held.succeed("close b5");
    pump();
    // Once the close succeeds the pane emits closed once and pops no page from the stack.
    EXPECT_EQ(pane->property("cleared").toInt(), 1);
    EXPECT_TRUE(views().pageStack().empty()) << "the pane pops no page";
}

}  // namespace
}  // namespace veltrakin::matchmaking
