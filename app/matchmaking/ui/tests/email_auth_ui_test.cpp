// The e-mail page, its information and reset dialogs, and the error-detail
// dialog in the real shell, rendered offscreen, with a sign-in service whose
// calls wait for the test; screenshots of each state at the window's client
// size.
#include "app/matchmaking/ui/tests/identity_ui_fixture.h"

#include "app/matchmaking/auth/auth_failures.h"
#include "app/matchmaking/ui/views/email_auth_screen_model.h"
#include "app/theme.h"

namespace veltrakin::matchmaking {
namespace {

// auth_ holds every sign-in call until the test settles it through auth_->calls, and pump() then
// lets the views react to the result.
class EmailAuthUiTest : public IdentityUiTest {
  protected:
    // The sign-in screen of the gate, then the e-mail page over it.
    void openEmailPage(const char* language = "en") {
        start(language);
        // The service reports no user, so the gate switches to its sign-in screen. pump() builds
        // that screen before the click looks for loginEmail.
        auth_->emitSignedOut();
        pump();
        click("loginEmail");
        // An ASSERT inside a void helper only returns from the helper. The calling test keeps
        // running, so later lookups may see null.
        ASSERT_NE(item("emailAuthScreen"), nullptr);
    }

    QString textOf(const QString& name) {
        QQuickItem* found = item(name);
        // A missing item gives "<no name>" instead of an empty string. A failed comparison then
        // names the absent item and is not mistaken for a field that exists but is empty.
        return found ? found->property("text").toString() : QString("<no %1>").arg(name);
    }
    bool shown(const QString& name) { return item(name) != nullptr; }

    // A point of the window that no dialog covers.
    QPointF outside() const { return {20, 400}; }
};

TEST_F(EmailAuthUiTest, AFailedGoogleSignInShowsItsCodeAndCopyPutsExactlyThatText) {
    start();
    auth_->emitSignedOut();
    pump();
    click("loginGoogle");
    const std::string code = "google_desktop_exchange_failed: network";
    // This settles the oldest held "google" call with the raw code. The dialog must show that text
    // unchanged.
    auth_->calls.fail("google", AuthFailedException(code));
    pump();
    ASSERT_TRUE(shown("errorDetailDialog"));
    EXPECT_EQ(textOf("dialogTitle"), "Error detail");
    EXPECT_EQ(textOf("errorDetailText").toStdString(), code);
    EXPECT_TRUE(item("loginGoogle")->isEnabled());
    save("identity_error_detail_en");

    // Copy waits for the clipboard, then closes the dialog.
    clipboard_->holdWrites = true;
    // With clipboard writes held, the copy is recorded but not finished, so the dialog stays open.
    // release() finishes the write, and the pump then closes the dialog.
    click("errorDetailCopy");
    EXPECT_EQ(clipboard_->texts, std::vector<std::string>{code});
    EXPECT_TRUE(shown("errorDetailDialog"));
    clipboard_->release();
    pump();
    EXPECT_FALSE(shown("errorDetailDialog"));
    EXPECT_TRUE(views().dialogStack().empty());
    // Still one entry after the release, so finishing the write does not copy a second time.
    EXPECT_EQ(clipboard_->texts, std::vector<std::string>{code});
}

TEST_F(EmailAuthUiTest, TheErrorDialogClosesByCloseByEscapeAndByATapOutside) {
    struct Case {
        const char* how;
        std::function<void()> close;
    };
    const std::vector<Case> cases{
        {"Close", [this] { click("errorDetailClose"); }},
        {"Escape", [this] { key(Qt::Key_Escape); }},
        {"tap outside", [this] { clickAt(outside()); }},
    };
    start();
    auth_->emitSignedOut();
    pump();
    // All three ways run in one session. Each pass starts a new Google attempt and fails it, so
    // every case opens its own dialog.
    for (const Case& c : cases) {
        click("loginGoogle");
        auth_->calls.fail("google", AuthFailedException("firebase_internal-error"));
        pump();
        ASSERT_TRUE(shown("errorDetailDialog")) << c.how;
        c.close();
        EXPECT_FALSE(shown("errorDetailDialog")) << c.how;
        EXPECT_TRUE(views().dialogStack().empty()) << c.how;
    }
    // None of the three closing ways copies anything.
    EXPECT_TRUE(clipboard_->texts.empty());
}

TEST_F(EmailAuthUiTest, SignUpShowsAccountCreatedBeforeThePageCloses) {
    openEmailPage();
    EXPECT_EQ(textOf("pageTitle"), "Email and password");
    EXPECT_FALSE(shown("confirmField"));
    save("identity_email_sign_in_en");

    // The blanks around the address are typed on purpose. The logged call shows the address
    // trimmed.
    typeInto("emailField", "  pilot@example.com ");
    typeInto("passwordField", "12345678");
    click("emailAuthModeToggleSecond");
    ASSERT_TRUE(shown("confirmField"));
    // In sign-up mode this item shows the length rule even though the eight typed characters meet
    // it.
    EXPECT_EQ(textOf("passwordFieldError"), "At least 8 characters");
    EXPECT_EQ(item("emailSubmit")->property("label").toString(), "Create my account");
    typeInto("confirmField", "12345678");
    save("identity_email_sign_up_en");

    click("emailSubmit");
    // The key has the form "signUp <address> <password>", and the same string settles the call
    // further down.
    ASSERT_EQ(auth_->calls.log, std::vector<std::string>{"signUp pilot@example.com 12345678"});
    EXPECT_FALSE(item("emailFieldInput")->isEnabled());
    EXPECT_FALSE(item("emailSubmit")->isEnabled());
    EXPECT_FALSE(item("emailForgot")->isEnabled());
    // The visibility toggle stays usable while the request runs.
    EXPECT_EQ(item("passwordFieldInput")->property("echoMode").toInt(), 2);  // Password
    click("passwordVisibility");
    EXPECT_EQ(item("passwordFieldInput")->property("echoMode").toInt(), 0);  // Normal
    save("identity_email_busy_en");

    auth_->calls.succeed("signUp pilot@example.com 12345678");
    pump();
    ASSERT_TRUE(shown("emailAuthInfoDialog"));
    EXPECT_EQ(textOf("dialogTitle"), "Account created");
    EXPECT_EQ(textOf("emailAuthInfoText"),
              "A verification email has just been sent. You can start right away, verifying can "
              "wait.");
    // The page stays under the information dialog. Only its Ok button closes both the dialog and
    // the page.
    EXPECT_TRUE(shown("emailAuthScreen"));
    EXPECT_FALSE(views().pageStack().empty());
    save("identity_email_account_created_en");

    click("emailAuthInfoOk");
    EXPECT_FALSE(shown("emailAuthInfoDialog"));
    EXPECT_FALSE(shown("emailAuthScreen"));
    EXPECT_TRUE(views().pageStack().empty());
}

TEST_F(EmailAuthUiTest, TheLabelsStayMutedWhileTheirFieldHasTheFocus) {
    openEmailPage();
    click("emailAuthModeToggleSecond");
    // fromRgba keeps the alpha channel, so the comparison also catches a label that differs only
    // in opacity.
    const QColor muted = QColor::fromRgba(app::AppColors::textMuted());
    // confirmField exists only after the switch to sign-up, which is why the mode toggle is
    // clicked first.
    for (const char* field : {"emailField", "passwordField", "confirmField"}) {
        click(QString(field) + "Input");
        ASSERT_TRUE(item(QString(field) + "Input")->hasActiveFocus()) << field;
        for (const char* other : {"emailField", "passwordField", "confirmField"}) {
            QQuickItem* label = item(QString(other) + "Label");
            ASSERT_NE(label, nullptr) << other;
            EXPECT_EQ(label->property("color").value<QColor>(), muted)
                << other << " while " << field << " has the focus";
        }
    }
}

TEST_F(EmailAuthUiTest, FieldMessagesAndTheBannerWithItsErrorDetail) {
    openEmailPage();
    // An empty form is refused locally: both field messages appear and no call is logged.
    click("emailSubmit");
    EXPECT_TRUE(auth_->calls.log.empty());
    EXPECT_EQ(textOf("emailFieldError"), "Enter your email address.");
    EXPECT_EQ(textOf("passwordFieldError"), "Enter your password.");
    save("identity_email_field_errors_en");

    // Typing clears that field's message only.
    typeInto("emailField", "pilot@example");
    EXPECT_FALSE(shown("emailFieldError"));
    EXPECT_EQ(textOf("passwordFieldError"), "Enter your password.");
    typeInto("passwordField", "x");
    // Return in the password field submits in sign-in mode. The address still has no dot after the
    // "@", so the check refuses it locally.
    key(Qt::Key_Return);  // "done" in sign-in: submits
    EXPECT_EQ(textOf("emailFieldError"), "This email address does not look valid.");
    EXPECT_TRUE(auth_->calls.log.empty());

    typeInto("emailField", ".com");
    // In the email field, Return moves the focus to the password field, and the second Return
    // submits.
    key(Qt::Key_Return);  // "next": on to the password field
    key(Qt::Key_Return);
    ASSERT_EQ(auth_->calls.log, std::vector<std::string>{"signIn pilot@example.com x"});
    // The call is settled by its logged key, so the test does not rebuild the string.
    auth_->calls.fail(auth_->calls.log[0], AuthFailedException("email_bad_credentials"));
    pump();
    ASSERT_TRUE(shown("emailAuthBanner"));
    EXPECT_EQ(textOf("emailAuthBannerText"), "Wrong email address or password.");
    EXPECT_FALSE(shown("emailAuthBannerDetail"));
    EXPECT_TRUE(item("emailFieldInput")->isEnabled());

    click("emailSubmit");
    // The second attempt is log[1]. Its unknown code gives the general text plus a detail button
    // that opens the raw code.
    auth_->calls.fail(auth_->calls.log[1], AuthFailedException("firebase_quota-exceeded"));
    pump();
    EXPECT_EQ(textOf("emailAuthBannerText"), "Cannot go through right now. Please try again.");
    ASSERT_TRUE(shown("emailAuthBannerDetail"));
    save("identity_email_banner_en");
    click("emailAuthBannerDetail");
    ASSERT_TRUE(shown("errorDetailDialog"));
    EXPECT_EQ(textOf("errorDetailText"), "firebase_quota-exceeded");

    // The banner stays through edits until the next mode switch.
    key(Qt::Key_Escape);
    typeInto("passwordField", "y");
    EXPECT_TRUE(shown("emailAuthBanner"));
    click("emailAuthModeToggleSecond");
    EXPECT_FALSE(shown("emailAuthBanner"));
}

TEST_F(EmailAuthUiTest, TheFieldsShowTheFormsTextsAfterTheModeSwitchesBack) {
    openEmailPage();
    // The page's model is reached through the item tree, so the form's own values can be compared
    // with what the fields draw.
    auto* form = item("emailAuthScreen")->findChild<EmailAuthScreenModel*>();
    ASSERT_NE(form, nullptr);
    // What the field draws (dots for a password) and its length, beside the
    // form's copy.
    auto drawn = [this](const QString& field) {
        QQuickItem* input = item(field + "Input");
        return input ? std::make_pair(input->property("displayText").toString().size(),
                                      input->property("length").toInt())
                     : std::make_pair(qsizetype(-1), -1);
    };
    typeInto("emailField", "pilot@example.com");
    typeInto("passwordField", "12345678");
    click("emailAuthModeToggleSecond");
    typeInto("confirmField", "12345678");
    EXPECT_EQ(drawn("confirmField"), std::make_pair(qsizetype(8), 8));

    // The switch empties the confirmation; the field, shown again, is empty too.
    click("emailAuthModeToggleFirst");
    click("emailAuthModeToggleSecond");
    ASSERT_TRUE(shown("confirmField"));
    // Switching modes empties the confirmation in the model. The shown field must follow it, while
    // the address and password fields keep the model's text.
    EXPECT_EQ(form->confirm(), "");
    EXPECT_EQ(drawn("confirmField"), std::make_pair(qsizetype(0), 0));
    EXPECT_EQ(item("confirmFieldInput")->property("text").toString(), form->confirm());
    EXPECT_EQ(item("passwordFieldInput")->property("text").toString(), form->password());
    EXPECT_EQ(item("emailFieldInput")->property("text").toString(), form->email());
    save("identity_email_sign_up_again_en");

    // Typed again, the two passwords match.
    typeInto("confirmField", "12345678");
    EXPECT_EQ(form->confirm(), "12345678");
    // With matching passwords again, the submit raises no confirmation error and logs one sign-up.
    click("emailSubmit");
    EXPECT_FALSE(shown("confirmFieldError"));
    EXPECT_EQ(auth_->calls.log, std::vector<std::string>{"signUp pilot@example.com 12345678"});
}

TEST_F(EmailAuthUiTest, ALanguageChangeRewordsTheTextsAndTheMessagesShown) {
    openEmailPage();
    click("emailSubmit");
    ASSERT_EQ(textOf("emailFieldError"), "Enter your email address.");
    // The error shown before the change is reworded with no new submit, because the field holds a
    // code that is worded in the current language.
    auto changed = shell().locales().setLocale("fr");
    pump();
    EXPECT_EQ(textOf("pageTitle"), "E-mail et mot de passe");
    EXPECT_EQ(textOf("emailFieldError"), "Indique ton adresse e-mail.");
    EXPECT_EQ(textOf("passwordFieldError"), "Indique ton mot de passe.");
    EXPECT_EQ(item("emailSubmit")->property("label").toString(), "Se connecter");
}

TEST_F(EmailAuthUiTest, TheResetDialogIgnoresATapOutsideAndALateAnswerAfterCancel) {
    openEmailPage();
    // The dialog is prefilled with the page's address, trimmed.
    typeInto("emailField", " pilot@example.com  ");
    click("emailForgot");
    ASSERT_TRUE(shown("emailAuthResetDialog"));
    EXPECT_EQ(textOf("resetEmailFieldInput"), "pilot@example.com");
    save("identity_email_reset_en");

    // While nothing is sending, a tap outside and Escape both leave the reset dialog open.
    clickAt(outside());
    key(Qt::Key_Escape);
    ASSERT_TRUE(shown("emailAuthResetDialog"));

    click("resetSend");
    ASSERT_EQ(auth_->calls.log, std::vector<std::string>{"reset pilot@example.com"});
    // While the send is in flight, both the button and the address field are disabled.
    EXPECT_FALSE(item("resetSend")->isEnabled());
    EXPECT_FALSE(item("resetEmailFieldInput")->isEnabled());
    save("identity_email_reset_sending_en");

    click("resetCancel");
    EXPECT_FALSE(shown("emailAuthResetDialog"));
    // The answer arrives after Cancel. It must open no information dialog and leave the page
    // usable.
    auth_->calls.succeed("reset pilot@example.com");
    pump();
    EXPECT_TRUE(views().dialogStack().empty());
    EXPECT_TRUE(shown("emailAuthScreen"));
    EXPECT_TRUE(item("emailSubmit")->isEnabled());
}

TEST_F(EmailAuthUiTest, ASentResetShowsTheNoteAndAFailureStaysInTheDialog) {
    openEmailPage();
    click("emailForgot");
    // An empty address is refused before any call is made, and the message appears under the
    // dialog's own field.
    click("resetSend");
    EXPECT_EQ(textOf("resetEmailFieldError"), "Enter your email address.");
    EXPECT_TRUE(auth_->calls.log.empty());

    typeInto("resetEmailField", "ace@example.com");
    click("resetSend");
    // The failure stays in the dialog as a field message, and the send button is enabled again for
    // a retry.
    auth_->calls.fail("reset ace@example.com", AuthFailedException("email_network"));
    pump();
    EXPECT_EQ(textOf("resetEmailFieldError"), "No connection. Check your network and try again.");
    EXPECT_TRUE(item("resetSend")->isEnabled());

    click("resetSend");
    auth_->calls.succeed("reset ace@example.com");
    pump();
    EXPECT_FALSE(shown("emailAuthResetDialog"));
    ASSERT_TRUE(shown("emailAuthInfoDialog"));
    EXPECT_EQ(textOf("dialogTitle"), "Reset the password");
    EXPECT_EQ(textOf("emailAuthInfoText"),
              "If an account exists for this address, an email has just been sent.");
    // An information dialog closes on a tap outside.
    clickAt(outside());
    EXPECT_TRUE(views().dialogStack().empty());
    EXPECT_TRUE(shown("emailAuthScreen"));
}

TEST_F(EmailAuthUiTest, APageClosedWhileItsCallRunsShowsNothingWhenTheCallFails) {
    start();
    auth_->emitSignedOut();
    pump();
    // One known code (banner only) and one unknown code (banner with detail). Neither must appear
    // anywhere once the page is gone.
    for (const char* code : {"email_bad_credentials", "firebase_internal-error"}) {
        click("loginEmail");
        typeInto("emailField", "pilot@example.com");
        typeInto("passwordField", "secret");
        click("emailSubmit");
        // This proves the call is in flight before the page closes, so the failure arrives with no
        // page to receive it.
        ASSERT_TRUE(auth_->calls.holding("signIn pilot@example.com secret")) << code;
        click("pageBack");
        ASSERT_FALSE(shown("emailAuthScreen")) << code;
        auth_->calls.fail("signIn pilot@example.com secret", AuthFailedException(code));
        pump();
        EXPECT_TRUE(views().dialogStack().empty()) << code;
        EXPECT_TRUE(views().pageStack().empty()) << code;
        EXPECT_FALSE(views().snackBarVisible()) << code;
        EXPECT_TRUE(shown("loginScreen")) << code;
    }
}

// English in every palette; the other languages in the default palette.
class EmailAuthScreenshots : public EmailAuthUiTest,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(EmailAuthScreenshots, EmailScreen) {
    const std::string language = GetParam();
    openEmailPage(GetParam());
    // Submitting the empty form puts the field messages into the screenshot as well.
    click("emailSubmit");  // the field messages show in the language too
    for (const auto* palette : app::palettes) {
        // Other languages are shot only in kCinderVale, so each language adds one image and
        // English adds one for each palette.
        if (language != "en" && palette->key != app::kCinderVale.key) {
            continue;
        }
        shell().themes().setThemeKey(palette->key);
        // The file name combines the language and the palette key, for example
        // "identity_email_fr_" followed by the key.
        save(QString("identity_email_%1_%2").arg(GetParam(), QString::fromStdString(palette->key)));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EmailAuthScreenshots,
                         ::testing::Values("de", "en", "es", "fr"));

}  // namespace
}  // namespace veltrakin::matchmaking
