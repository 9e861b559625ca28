// The sign-in screen, the e-mail page and the account sheet in the real
// shell, offscreen, used with the keyboard alone: Tab reaches every control
// and each shows that it has the focus, Return and Enter press the focused
// button, a pushed page takes the keyboard and keeps it, and Escape closes
// the top page, sheet or dialog.
#include "app/matchmaking/ui/tests/identity_ui_fixture.h"
#include "app/matchmaking/ui/tests/keyboard_walk.h"

namespace veltrakin::matchmaking {
namespace {

using testing::expectReachedAndShown;
using testing::FocusStop;
using testing::inside;

class KeyboardUiTest : public IdentityUiTest {
  protected:
    void startSignedOut() {
        start();
        auth_->emitSignedOut();
        pump();
    }
    void startSignedIn() {
        start();
        auth_->controller.add(testing::user("poster", "Nova", "1111"));
        pump();
    }
    std::vector<FocusStop> tabs(int presses, Qt::Key key = Qt::Key_Tab) {
        return testing::walk(
            window(), [this] { pump(); }, presses, key);
    }
    bool tabTo(const QString& name) {
        return testing::tabTo(
            window(), [this] { pump(); }, name);
    }
    QString focusedName() { return testing::nameOf(window().activeFocusItem()); }
};

TEST_F(KeyboardUiTest, TabReachesEveryControlOfTheSignInScreenAndEachShowsItsFocus) {
    startSignedOut();
    const auto stops = tabs(12);
    expectReachedAndShown(stops, {"paletteButton", "languageButton", "loginGoogle", "loginEmail",
                                  "privacyLink", "legalNoticeLink"});
    ASSERT_TRUE(tabTo("loginEmail"));
    save("keyboard_sign_in_focus");
    // A click leaves no ring behind.
    click("loginGoogle");
    EXPECT_FALSE(testing::showsFocus(item("loginGoogle")));
}

TEST_F(KeyboardUiTest, ReturnOrEnterOpensTheEmailPageAndEscapeClosesItBackToTheButton) {
    startSignedOut();
    for (const Qt::Key press : {Qt::Key_Return, Qt::Key_Enter}) {
        ASSERT_TRUE(tabTo("loginEmail"));
        key(press);
        QQuickItem* page = item("emailAuthScreen");
        ASSERT_NE(page, nullptr) << "key " << press;
        EXPECT_TRUE(inside(window().activeFocusItem(), item("layerHost")))
            << focusedName().toStdString();

        key(Qt::Key_Escape);
        EXPECT_EQ(item("emailAuthScreen"), nullptr) << "key " << press;
        EXPECT_TRUE(views().pageStack().empty());
        EXPECT_EQ(focusedName(), "loginEmail");
    }
}

TEST_F(KeyboardUiTest, TheEmailPageKeepsTheKeyboardAndEveryStopShowsIt) {
    startSignedOut();
    ASSERT_TRUE(tabTo("loginEmail"));
    key(Qt::Key_Return);
    QQuickItem* page = item("emailAuthScreen");
    ASSERT_NE(page, nullptr);

    // Two rounds of the page's controls, and never one of the shell beneath.
    const auto stops = tabs(18);
    expectReachedAndShown(
        stops,
        {"pageBack", "emailAuthModeToggleFirst", "emailAuthModeToggleSecond", "emailFieldInput",
         "passwordFieldInput", "passwordVisibility", "emailSubmit", "emailForgot"},
        page);
    expectReachedAndShown(tabs(4, Qt::Key_Backtab), {}, page);

    // Enter on the submit button checks the form; Escape from a field closes
    // the page.
    ASSERT_TRUE(tabTo("emailSubmit"));
    save("keyboard_email_submit_focus");
    key(Qt::Key_Enter);
    EXPECT_EQ(shell().textOf("emailFieldError"), "Enter your email address.");
    ASSERT_TRUE(tabTo("passwordFieldInput"));
    testing::typeKeys(window(), "pw");
    key(Qt::Key_Escape);
    EXPECT_EQ(item("emailAuthScreen"), nullptr);
}

TEST_F(KeyboardUiTest, EscapeClosesTheTopDialogThenTheAccountSheetEveryTime) {
    startSignedIn();
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(tabTo("accountButton")) << "round " << round;
        EXPECT_TRUE(testing::showsFocus(window().activeFocusItem()));
        key(Qt::Key_Return);
        ASSERT_NE(item("accountSheet"), nullptr) << "round " << round;

        ASSERT_TRUE(tabTo("accountDelete")) << "round " << round;
        EXPECT_TRUE(testing::showsFocus(window().activeFocusItem()));
        key(Qt::Key_Enter);
        ASSERT_NE(item("deleteAccountDialog"), nullptr) << "round " << round;

        key(Qt::Key_Escape);
        EXPECT_EQ(item("deleteAccountDialog"), nullptr) << "round " << round;
        EXPECT_NE(item("accountSheet"), nullptr) << "round " << round;
        key(Qt::Key_Escape);
        EXPECT_EQ(item("accountSheet"), nullptr) << "round " << round;
        EXPECT_TRUE(views().sheetStack().empty());
        EXPECT_TRUE(views().dialogStack().empty());
    }
    EXPECT_TRUE(auth_->calls.log.empty()) << "no deletion was asked for";
}

}  // namespace
}  // namespace veltrakin::matchmaking
