// The window's pages, stacked sheets, dialogs and snack bar drawn over the
// real shell: what each entry shows, which gesture reaches which entry, and
// that the snack bar stays readable above a dialog.
#include "app/matchmaking/ui/tests/identity_ui_fixture.h"

#include "app/matchmaking/ui/login_screen.h"
#include "app/theme.h"

namespace veltrakin::matchmaking {
namespace {

class LayerHostUiTest : public IdentityUiTest {
  protected:
    void startWithTestViews() {
        start();
        const QUrl view = QUrl::fromLocalFile(VELTRAKIN_TEST_LAYER_VIEW);
        for (const char* name : {"testPage", "testSheet", "testDialog"}) {
            views().setViewSource(name, view);
        }
        auth_->emitSignedOut();
        pump();
    }

    QQuickItem* view(LayerId id) { return item(QString("testView_%1").arg(id)); }
    // A point of the window that no sheet or dialog covers.
    QPointF outside() const { return {20, 20}; }
};

TEST_F(LayerHostUiTest, SheetsStackAndTheGesturesCloseOnlyTheTopOne) {
    startWithTestViews();
    auto lower = views().context().openSheet("testSheet");
    pump();
    auto upper = lower.context.openSheet("testSheet");
    pump();
    ASSERT_NE(view(lower.id), nullptr);
    ASSERT_NE(view(upper.id), nullptr);
    save("layers_stacked_sheets");

    key(Qt::Key_Escape);
    EXPECT_TRUE(upper.closed.isReady());
    EXPECT_FALSE(lower.closed.isReady());
    EXPECT_EQ(view(upper.id), nullptr);
    EXPECT_NE(view(lower.id), nullptr);

    clickAt(outside());
    EXPECT_TRUE(lower.closed.isReady());
    EXPECT_EQ(view(lower.id), nullptr);
}

TEST_F(LayerHostUiTest, APageClosedBelowAnotherLeavesTheTopPageAsItWas) {
    startWithTestViews();
    auto first = views().context().pushPage("testPage");
    auto second = views().context().pushPage("testPage");
    pump();
    QQuickItem* top = view(second.id);
    ASSERT_NE(top, nullptr);
    top->setProperty("presses", 3);

    views().pageStack().close(first.id);
    pump();
    EXPECT_EQ(view(first.id), nullptr);
    ASSERT_EQ(view(second.id), top);
    EXPECT_EQ(top->property("presses").toInt(), 3);
    // The page covers the shell: the sign-in screen's button is not pressable.
    EXPECT_FALSE(views().pageStack().empty());
}

TEST_F(LayerHostUiTest, TheBackActionClosesThePushedSignInPage) {
    startWithTestViews();
    auth_->controller.add(testing::user("u1", "Ana"));
    pump();
    auto page = views().context().pushPage(kLoginPage);
    pump();
    ASSERT_NE(item("loginPage"), nullptr);
    // Its app bar is the page's background, not the surface of other pages.
    EXPECT_EQ(item("pageAppBar")->property("color").value<QColor>(),
              QColor::fromRgba(app::AppColors::current().background));
    save("layers_login_page");
    click("pageBack");
    EXPECT_TRUE(page.closed.isReady());
    EXPECT_EQ(item("loginPage"), nullptr);
}

TEST_F(LayerHostUiTest, ADialogThatKeepsItselfOpenIgnoresTapOutsideAndEscape) {
    startWithTestViews();
    auto kept = views().context().openDialog("testDialog", {}, /*dismissible=*/false);
    pump();
    ASSERT_NE(view(kept.id), nullptr);
    clickAt(outside());
    key(Qt::Key_Escape);
    EXPECT_FALSE(kept.closed.isReady());
    ASSERT_NE(view(kept.id), nullptr);

    views().dialogStack().close(kept.id, DialogAnswer::yes);
    pump();
    EXPECT_EQ(view(kept.id), nullptr);

    auto dismissible = views().context().openDialog("testDialog");
    pump();
    key(Qt::Key_Escape);
    ASSERT_TRUE(dismissible.closed.isReady());
    EXPECT_EQ(dismissible.closed.value(), DialogAnswer::none);
}

TEST_F(LayerHostUiTest, TheSnackBarIsDrawnAboveADialogAndItsScrim) {
    startWithTestViews();
    auto dialog = views().context().openDialog("testDialog");
    pump();
    views().context().showSnackBar("Could not open the link.");
    pump();
    QQuickItem* bar = item("snackBar");
    ASSERT_NE(bar, nullptr);
    save("layers_snack_bar_over_dialog");

    // The bar's own colour, undimmed, where it stands.
    const QImage shown = window().grabWindow();
    const QPointF corner = bar->mapToScene(QPointF(4, bar->height() / 2));
    EXPECT_EQ(shown.pixelColor(corner.toPoint()).rgb(),
              QColor::fromRgba(app::AppColors::textPrimary()).rgb());

    loop_.advance(SnackBarHost::kShownFor);
    pump();
    EXPECT_EQ(item("snackBar"), nullptr);
    EXPECT_FALSE(dialog.closed.isReady());
}

}  // namespace
}  // namespace veltrakin::matchmaking
