// Before any Qt header: the fakes have a member named like Qt's "emit".
#include "app/matchmaking/ui/tests/identity_fakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/l10n/l.h"
#include "app/matchmaking/ui/controls/layer_stack.h"
#include "app/matchmaking/ui/controls/snack_bar_host.h"
#include "app/matchmaking/ui/controls/view_context.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::matchmaking {
namespace {

using namespace std::chrono_literals;

using Window = testing::TestWindow;

// A default StillShown is never shown. A token made with together() is shown only while both
// scopes live, and ending or destroying one scope turns off only the tokens that depend on it.
TEST(StillShown, FollowsEveryScopeItJoins) {
    EXPECT_FALSE(StillShown().shown());
    ShownScope outer;
    auto inner = std::make_unique<ShownScope>();
    const auto both = outer.token().together(inner->token());
    EXPECT_TRUE(both.shown());
    inner.reset();
    EXPECT_FALSE(both.shown());
    EXPECT_TRUE(outer.token().shown());
    outer.end();
    EXPECT_FALSE(outer.token().shown());
}

TEST(PageStack, PushCompletesWhenThatPageCloses) {
    Window w;
    EXPECT_FALSE(w.pages->canCloseTopPage());
    auto login = w.context.pushPage("login");
    auto email = login.context.pushPage("emailAuth");
    EXPECT_TRUE(w.pages->canCloseTopPage());
    ASSERT_EQ(w.pages->top()->name, "emailAuth");

    // The lower page closes by identity; the top one stays.
    EXPECT_TRUE(login.context.closeOwnEntry());
    // The entry is already closed, so a second close reports false.
    EXPECT_FALSE(login.context.closeOwnEntry());
    w.loop.runUntilIdle();
    EXPECT_TRUE(login.closed.isReady());
    EXPECT_FALSE(login.context.stillShown());
    // Closing a lower page leaves the page above it open, and that page's future still pending.
    EXPECT_FALSE(email.closed.isReady());
    EXPECT_EQ(w.pages->top()->name, "emailAuth");

    EXPECT_TRUE(w.pages->close(email.id));
    w.loop.runUntilIdle();
    EXPECT_TRUE(email.closed.succeeded());
    // Only the root is left, and the root cannot be closed.
    EXPECT_FALSE(w.pages->canCloseTopPage());
}

// A context made with within() follows a ShownScope instead of a stack entry. It has no entry to
// close, so closeOwnEntry fails and the pushed page stays open. Ending the scope turns off only
// that context, not the window's.
TEST(PageStack, ShellViewsHaveNoPageToClose) {
    Window w;
    auto pushed = w.context.pushPage("login");
    ShownScope gateScreen;
    const auto inGate = w.context.within(gateScreen);
    EXPECT_FALSE(inGate.closeOwnEntry());
    EXPECT_TRUE(w.pages->isOpen(pushed.id));
    gateScreen.end();
    EXPECT_FALSE(inGate.stillShown());
    EXPECT_TRUE(w.context.stillShown());
}

TEST(SheetStack, StackedSheetsDismissFromTheTopOnly) {
    Window w;
    int changes = 0;
    w.sheets->addListener([&] { ++changes; });
    auto account = w.context.openSheet("account");
    auto discord = account.context.openSheet("discordRequired");
    EXPECT_EQ(w.sheets->size(), 2u);

    // dismissTop removes only the upper sheet; the sheet below stays open with its future pending.
    EXPECT_TRUE(w.sheets->dismissTop());
    w.loop.runUntilIdle();
    EXPECT_TRUE(discord.closed.isReady());
    EXPECT_FALSE(discord.context.stillShown());
    EXPECT_FALSE(account.closed.isReady());
    EXPECT_EQ(w.sheets->top()->id, account.id);  // back to the sheet below

    EXPECT_TRUE(account.context.closeOwnEntry());
    // The stack is already empty after account closed, so there is nothing to dismiss.
    EXPECT_FALSE(w.sheets->dismissTop());
    w.loop.runUntilIdle();
    EXPECT_TRUE(account.closed.isReady());
    // The test expects one listener call for each of the two opens and each of the two closes.
    EXPECT_EQ(changes, 4);
}

TEST(DialogStack, AnswersYesNoOrNone) {
    Window w;
    auto yes = w.context.openDialog("confirmDelete");
    EXPECT_TRUE(yes.context.closeOwnDialog(DialogAnswer::yes));
    // A dialog takes only its first answer; later ones return false and leave that answer alone.
    EXPECT_FALSE(yes.context.closeOwnDialog(DialogAnswer::no));  // closes once
    auto no = w.context.openDialog("confirmDelete");
    EXPECT_TRUE(w.dialogs->close(no.id, DialogAnswer::no));
    auto dismissed = w.context.openDialog("errorDetail");
    // A dismissed dialog completes with DialogAnswer::none.
    EXPECT_TRUE(w.dialogs->dismissTop());
    w.loop.runUntilIdle();
    EXPECT_EQ(yes.closed.value(), DialogAnswer::yes);
    EXPECT_EQ(no.closed.value(), DialogAnswer::no);
    EXPECT_EQ(dismissed.closed.value(), DialogAnswer::none);
}

TEST(DialogStack, AKeptOpenDialogIgnoresDismissal) {
    Window w;
    auto reset = w.context.openDialog("resetPassword", {}, /*dismissible=*/false);
    // Opened with dismissible false, so dismissTop refuses and the dialog stays shown until it
    // closes itself.
    EXPECT_FALSE(w.dialogs->dismissTop());
    EXPECT_TRUE(reset.context.stillShown());
    EXPECT_TRUE(reset.context.closeOwnDialog(DialogAnswer::none));
    w.loop.runUntilIdle();
    EXPECT_EQ(reset.closed.value(), DialogAnswer::none);
}

TEST(LayerStacks, AWindowThatGoesClosesEverythingAsDismissed) {
    auto w = std::make_unique<Window>();
    auto page = w->context.pushPage("login");
    auto dialog = w->context.openDialog("errorDetail");
    const auto pageContext = page.context;
    // Resetting the stacks stands for the window going away. Open entries complete as dismissed,
    // and their contexts stop being shown.
    w->pages.reset();
    w->dialogs.reset();
    w->loop.runUntilIdle();
    EXPECT_TRUE(page.closed.isReady());
    EXPECT_EQ(dialog.closed.value(), DialogAnswer::none);
    EXPECT_FALSE(pageContext.stillShown());
    EXPECT_FALSE(pageContext.closeOwnEntry());
    // Opening with the stack gone gives nothing to show and a closed future.
    auto late = w->context.pushPage("login");
    EXPECT_FALSE(late.context.stillShown());
    EXPECT_TRUE(late.closed.isReady());
}

// The hide timer restarts with each text. "second" is shown at 3 s, so it hides at 3 + 4 = 7 s:
// still visible 3999 ms later and gone 1 ms after that, with no timer left pending.
TEST(SnackBarHost, HidesFourSecondsAfterTheLastText) {
    Window w;
    w.context.showSnackBar("first");
    EXPECT_TRUE(w.snackBars->visible());
    w.loop.advance(3s);
    w.context.showSnackBar("second");
    w.loop.advance(3999ms);
    EXPECT_TRUE(w.snackBars->visible());
    EXPECT_EQ(w.snackBars->text(), "second");
    w.loop.advance(1ms);
    EXPECT_FALSE(w.snackBars->visible());
    EXPECT_EQ(w.loop.pendingTimers(), 0u);

    w.context.showSnackBar("third");
    // After the host is gone, advancing past the pending timer must not touch it.
    w.snackBars.reset();  // the window goes with its timer pending
    w.loop.advance(5s);
    w.context.showSnackBar("nowhere");  // no host: nothing happens
}

// The context reads the window's language on each call. A copy made before the change therefore
// sees "fr" afterwards.
TEST(ViewContext, LanguageIsReadWhenAsked) {
    Window w;
    const auto context = w.context;
    EXPECT_EQ(context.language().localeName(), "en");
    w.language = &app::lookupL("fr");
    EXPECT_EQ(context.language().localeName(), "fr");
}

}  // namespace
}  // namespace veltrakin::matchmaking
