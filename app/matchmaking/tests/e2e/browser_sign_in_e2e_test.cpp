// End to end, once, with a real browser: the program's identity service,
// built as the start-up builds it, signs in with Google and then links
// Discord against the local back end. The addresses go out through the URL
// launcher plug-in (QDesktopServices, which on Linux runs xdg-open or
// $BROWSER) to headless Chromium, which follows the pages' redirects to the
// loopback server and to the back end's callback. Real time, bounded waits.
// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// optional identity's stream events.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include "app/config/app_config.h"
#include "app/diagnostics/diag_log.h"
#include "app/firebase/firebase_auth.h"
#include "app/firebase/firebase_startup.h"
#include "app/firebase/firebase_startup_step.h"
#include "app/matchmaking/auth/auth_failures.h"
#include "app/matchmaking/auth/discord_auth_service.h"
#include "app/matchmaking/auth/form_encoding.h"
#include "app/matchmaking/data/install_http_functions_platform.h"
#include "app/platform/process_environment.h"
#include "app/platform/qnetwork_http_client.h"
#include "app/platform/url_launcher.h"
#include "backend_process.h"
#include "qt_loop.h"
#include "veltrakin/engine/embedding.h"
#include "veltrakin/engine/plugin_registrar.h"
#include "veltrakin/plugins/plugin_registrations.h"

namespace veltrakin::matchmaking {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return testing::waitInQtLoop(done, limit);
}

// The text of a failure, as a screen or a log would show it.
std::string failureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const AuthFailedException& e) {
        return "AuthFailedException " + e.code() + " " + e.what();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

// The real opener over the channel; remembers the addresses it was given so
// the test knows the states and the ticket it must not find afterwards.
class RememberingOpener : public UrlOpener {
  public:
    explicit RememberingOpener(std::shared_ptr<UrlOpener> real) : real_(std::move(real)) {}
    engine::Future<bool> open(const std::string& url) override {
        urls.push_back(url);
        return real_->open(url);
    }
    std::vector<std::string> urls;

  private:
    std::shared_ptr<UrlOpener> real_;
};

std::string queryValue(const std::string& url, const std::string& key) {
    auto question = url.find('?');
    if (question == std::string::npos) {
        return "";
    }
    auto fields = formDecode(url.substr(question + 1));
    if (!fields) {
        return "";
    }
    auto value = formValue(*fields, key);
    return value ? *value : "";
}

class BrowserSignInE2E : public ::testing::Test {
  protected:
    BrowserSignInE2E() {
        char pattern[] = "/tmp/veltrakin-e2e-XXXXXX";
        dir = ::mkdtemp(pattern);
        browserDir = dir / "browser";
        fs::create_directories(browserDir);
        // The browser the launcher finds: ours, and no desktop's own choice.
        ::setenv("BROWSER", VELTRAKIN_E2E_BROWSER, 1);
        ::setenv("VELTRAKIN_BROWSER_DIR", browserDir.c_str(), 1);
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
              "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "DEFAULT_BROWSER"}) {
            ::unsetenv(name);
        }
    }
    // The engine stays to the end of the process: the Firebase clients and
    // the service run on its scheduler until then.
    ~BrowserSignInE2E() override {
        if (!HasFailure()) {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    }

    std::vector<fs::path> pages() const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(browserDir)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("page-", 0) == 0 && entry.path().extension() == ".html") {
                out.push_back(entry.path());
            }
        }
        return out;
    }
    // The authorisation codes of every address the browser loaded.
    std::set<std::string> codesSeenByTheBrowser() const {
        std::set<std::string> codes;
        const std::regex code(R"([?&]code=([^&"#\s]+))");
        for (const auto& entry : fs::directory_iterator(browserDir)) {
            if (entry.path().filename().string().rfind("netlog-", 0) != 0) {
                continue;
            }
            const std::string text = readFile(entry.path());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), code);
                 it != std::sregex_iterator(); ++it) {
                codes.insert((*it)[1].str());
            }
        }
        return codes;
    }

    fs::path dir;
    fs::path browserDir;
    VeEngineRef engine = nullptr;
};

TEST_F(BrowserSignInE2E, GoogleSignInThenDiscordLinkThroughTheUrlLauncher) {
    veltrakin::testing::BackendProcess backend;
    ::setenv("FIREBASE_AUTH_EMULATOR_HOST", backend.auth().c_str(), 1);
    ::setenv("FIRESTORE_EMULATOR_HOST", backend.firestore().c_str(), 1);
    ::setenv("FUNCTIONS_EMULATOR_HOST", backend.functions().c_str(), 1);
    ::setenv("VELTRAKIN_PAGES_HOST", backend.pages().c_str(), 1);
    const fs::path logFile = dir / "logs" / "diag.log";
    app::DiagLog::enable(logFile.string());

    // The host's side: an engine without a view, the plug-ins registered on
    // its messenger as the program registers them.
    VeEngineProperties properties{};
    properties.aot_library_path = "data/app.so";  // not loaded: no view is made
    engine = VeEngineCreate(&properties);
    ASSERT_NE(engine, nullptr);
    VePluginRegistryRef registry = VeEngineGetPluginRegistry(engine);
    FirebaseCorePluginRegisterWithRegistrar(
        VePluginRegistryGetRegistrarForPlugin(registry, VE_PLUGIN_NAME_FIREBASE_CORE));
    FirebaseAuthPluginRegisterWithRegistrar(
        VePluginRegistryGetRegistrarForPlugin(registry, VE_PLUGIN_NAME_FIREBASE_AUTH));
    VePluginRegistrarRef launcher =
        VePluginRegistryGetRegistrarForPlugin(registry, VE_PLUGIN_NAME_URL_LAUNCHER);
    UrlLauncherPluginRegisterWithRegistrar(launcher);
    engine::Messenger& messenger = engine::pluginRegistrar(launcher)->messenger();

    // The application's side, as the start-up builds it.
    const app::AppConfig config = app::loadAppConfig(platform::ProcessEnvironment());
    ASSERT_EQ(config.firebaseOptions.projectId, backend.project());
    auto init = app::firebase::initializeFirebase(messenger, config.firebaseOptions);
    init.ignore();
    ASSERT_TRUE(waitFor([&] { return init.isReady(); }, 20s));
    ASSERT_EQ(init.error(), nullptr) << failureText(init.error());
    auto http = std::make_shared<platform::QNetworkHttpClient>();
    installHttpFunctionsPlatform(config.emulators.functions, http);
    auto opener = std::make_shared<RememberingOpener>(
        std::make_shared<platform::ChannelUrlOpener>(messenger));
    auto service = buildDiscordAuthService(config, opener, http);

    std::vector<AuthUserPtr> users;
    auto subscription =
        service->authState().listen([&](const AuthUserPtr& u) { users.push_back(u); });
    std::vector<std::string> failures;

    auto google = service->signInWithGoogle();
    google.ignore();
    ASSERT_TRUE(waitFor([&] { return google.isReady(); }, 100s)) << "Google sign-in did not end";
    if (google.error()) {
        failures.push_back(failureText(google.error()));
    }
    ASSERT_EQ(google.error(), nullptr) << failures.back();
    ASSERT_TRUE(waitFor([&] { return !users.empty() && users.back() != nullptr; }, 20s));
    const std::string uid = users.back()->uid;
    EXPECT_FALSE(users.back()->hasDiscord());

    auto link = service->signInWithDiscord();
    link.ignore();
    ASSERT_TRUE(waitFor([&] { return link.isReady(); }, 100s)) << "the Discord link did not end";
    if (link.error()) {
        failures.push_back(failureText(link.error()));
    }
    ASSERT_EQ(link.error(), nullptr) << failures.back();
    ASSERT_TRUE(waitFor([&] { return users.back() && users.back()->hasDiscord(); }, 20s));
    EXPECT_EQ(users.back()->uid, uid);
    EXPECT_FALSE(users.back()->discordUsername.empty());

    // Both pages the browser ended on, each written once its run returned.
    ASSERT_EQ(opener->urls.size(), 2u);
    ASSERT_TRUE(waitFor([&] { return pages().size() == 2; }, 30s));
    std::string endPages;
    for (const auto& page : pages()) {
        endPages += readFile(page);
    }
    EXPECT_NE(endPages.find("Discord linked"), std::string::npos) << endPages;

    // The secrets of the run: none reaches the log or a failure text.
    auto user = app::firebase::FirebaseAuth::instance().currentUser();
    ASSERT_TRUE(user);
    auto idToken = user->getIdToken(false);
    idToken.ignore();
    ASSERT_TRUE(waitFor([&] { return idToken.isReady(); }, 20s));
    const std::string googleUrl = opener->urls[0];
    const std::string discordState = queryValue(opener->urls[1], "state");
    ASSERT_EQ(discordState.size() > 69, true) << "the Discord state holds a ticket";
    std::vector<std::pair<std::string, std::string>> secrets{
        {"the Google state", queryValue(googleUrl, "state")},
        {"the Google code challenge", queryValue(googleUrl, "code_challenge")},
        {"the Discord state", discordState},
        {"the Discord ticket", discordState.substr(69)},
        {"the ID token", idToken.result()->value()},
        {"the client secret", config.discord.googleClientSecret.reveal()},
        {"the API key", config.firebaseOptions.apiKey.reveal()},
    };
    const std::set<std::string> codes = codesSeenByTheBrowser();
    EXPECT_GE(codes.size(), 2u) << "the Google and the Discord code in the browser's log";
    for (const auto& code : codes) {
        secrets.emplace_back("an authorisation code", code);
    }
    const std::string log = readFile(logFile);
    ASSERT_NE(log.find("linked after "), std::string::npos) << log;
    for (const auto& [what, value] : secrets) {
        ASSERT_GE(value.size(), 8u) << what;
        EXPECT_EQ(log.find(value), std::string::npos) << what << " is in the log";
        for (const auto& text : failures) {
            EXPECT_EQ(text.find(value), std::string::npos) << what << " is in a failure";
        }
    }
    // Whatever the test cannot name (the PKCE verifier, the refresh token):
    // no long run of token characters at all.
    const std::regex tokenLike(R"([A-Za-z0-9_~-]{32,})");
    std::smatch found;
    EXPECT_FALSE(std::regex_search(log, found, tokenLike))
        << "token-like text in the log: " << found.str();

    auto signOut = service->signOut();
    signOut.ignore();
    EXPECT_TRUE(waitFor([&] { return signOut.isReady(); }, 20s));
    auto cancelled = subscription.cancel();
    cancelled.ignore();
    waitFor([&] { return cancelled.isReady(); }, 5s);
}

}  // namespace
}  // namespace veltrakin::matchmaking
