// The e-mail page in the real shell, offscreen, over the program's own
// identity service (built as the start-up builds it) against the local back
// end: a sign-up leaves the sign-in screen for the signed-in shell, and a
// wrong password shows the back end's refusal in the banner. Real time for
// the back end's answers, bounded waits.
// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// identity's stream events.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "app/matchmaking/ui/tests/identity_ui_fixture.h"

#include <QElapsedTimer>
#include <chrono>
#include <functional>

#include "app/config/app_config.h"
#include "app/matchmaking/auth/discord_auth_service.h"
#include "app/platform/process_environment.h"
#include "app/platform/qnetwork_http_client.h"
#include "app_backend.h"
#include "backend_clients.h"
#include "unique_email.h"

namespace veltrakin::matchmaking {
namespace {

using namespace std::chrono_literals;
namespace bt = veltrakin::testing;

class EmailAuthE2E : public IdentityUiTest {
  protected:
    // The back end and its clients first, so that each test's window loop
    // is the current one while the test runs.
    static void SetUpTestSuite() { veltrakin::testing::AppBackend::get(); }
    EmailAuthE2E() : crew_(veltrakin::testing::AppBackend::get()) {}
    ~EmailAuthE2E() override {
        if (service_) {
            auto out = service_->signOut();
            out.ignore();
            waitFor([&] { return out.isReady(); });
        }
    }

    std::shared_ptr<AuthService> signInService() override {
        const app::AppConfig config = app::loadAppConfig(platform::ProcessEnvironment());
        service_ = buildDiscordAuthService(config, std::make_shared<RefusingUrlOpener>(),
                                           std::make_shared<platform::QNetworkHttpClient>());
        return service_;
    }

    // Turns the window's loop, the back end clients' loop and Qt's events
    // until done() holds; false after the real-time limit.
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > limit.count()) {
                return false;
            }
            crew_.loop().runUntilIdle();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            pump();
        }
        return true;
    }

    void openEmailPage() {
        start();
        ASSERT_TRUE(waitFor([&] { return item("loginScreen") != nullptr; }));
        click("loginEmail");
        ASSERT_NE(item("emailAuthScreen"), nullptr);
    }

    QString textOf(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }

    veltrakin::testing::AppBackend& crew_;
    std::shared_ptr<DiscordAuthService> service_;
};

TEST_F(EmailAuthE2E, ASignUpLeavesTheSignInScreenForTheSignedInShell) {
    openEmailPage();
    const QString email = QString::fromStdString(bt::uniqueEmail("signup"));
    typeInto("emailField", email);
    typeInto("passwordField", "secret-pass-1");
    click("emailAuthModeToggleSecond");
    typeInto("confirmField", "secret-pass-1");
    click("emailSubmit");

    ASSERT_TRUE(waitFor([&] { return item("emailAuthInfoDialog") != nullptr; }))
        << textOf("emailAuthBannerText").toStdString();
    EXPECT_EQ(textOf("dialogTitle"), "Account created");
    click("emailAuthInfoOk");
    ASSERT_TRUE(waitFor(
        [&] { return item("emailAuthScreen") == nullptr && item("signedInChild") != nullptr; }));
    EXPECT_EQ(item("loginScreen"), nullptr);
    EXPECT_NE(item("requestsButton"), nullptr);
    EXPECT_NE(item("accountButton"), nullptr);
    ASSERT_TRUE(state_->user());
    save("identity_e2e_signed_up_en");
}

TEST_F(EmailAuthE2E, AWrongPasswordShowsTheRefusalInTheBanner) {
    const std::string email = bt::uniqueEmail("wrongpass");
    bt::signUp(crew_.process(), email, "secret-pass-1");
    openEmailPage();
    typeInto("emailField", QString::fromStdString(email));
    typeInto("passwordField", "not-the-password");
    click("emailSubmit");

    ASSERT_TRUE(waitFor([&] { return item("emailAuthBanner") != nullptr; }));
    EXPECT_EQ(textOf("emailAuthBannerText"), "Wrong email address or password.");
    EXPECT_EQ(item("emailAuthBannerDetail"), nullptr);
    EXPECT_NE(item("emailAuthScreen"), nullptr);
    EXPECT_TRUE(item("emailSubmit")->isEnabled());
    EXPECT_FALSE(state_->user());
}

}  // namespace
}  // namespace veltrakin::matchmaking
