// Putting the application into background mode at start, on virtual time:
// the language of the texts, "--minimized", what is set up, crew events of a
// real matchmaking state over small fakes, and the step in its guard.
#include "app/desktop_background/start_background.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/desktop_background/background_startup_step.h"
#include "app/diagnostics/diag_log.h"
#include "app/l10n/l.h"
#include "app/matchmaking/tests/crew/crew_fakes.h"
#include "recording_facades.h"
#include "temp_folder.h"
#include "veltrakin/engine/async/error_route.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::desktop_background {
namespace {

using testing::Journal;

// Table cases show the rules. A chosen language wins. Otherwise only the first system locale
// counts: "it-IT" before "fr-FR" gives English, not French. "fr_CA.UTF-8" reduces to "fr". An
// empty list gives English. An unsupported choice ("pt") gives English, not the system's German.
TEST(StartBackground, TextsFollowTheChosenElseTheSystemsFirstLanguage) {
    struct Case {
        std::optional<std::string> chosen;
        std::vector<std::string> system;
        const char* expectedLanguage;
    };
    const std::vector<Case> cases{
        {std::nullopt, {"es-ES", "de-DE"}, "es"},
        {std::nullopt, {"it-IT", "fr-FR"}, "en"},  // only the first counts
        {"de", {"fr-FR"}, "de"},
        {std::nullopt, {"fr_CA.UTF-8"}, "fr"},
        {std::nullopt, {}, "en"},
        {"pt", {"de-DE"}, "en"},
    };
    for (const Case& c : cases) {
        // The trace reads e.g. "pt on de-DE", with "-" for no choice or no system languages.
        SCOPED_TRACE(std::string(c.chosen.value_or("-")) + " on " +
                     (c.system.empty() ? std::string("-") : c.system.front()));
        // Expected texts are built through the same lookup, so no wording is hard-coded here.
        EXPECT_EQ(startupBackgroundStrings(c.chosen, c.system),
                  backgroundStringsFor(app::lookupL(c.expectedLanguage)));
    }
}

// Only an argument equal to "--minimized" in any position counts. A different case, an "=1" suffix
// or a leading space does not.
TEST(StartBackground, MinimizedOnlyForTheExactWholeArgument) {
    struct Case {
        std::vector<std::string> arguments;
        bool minimized;
    };
    const std::vector<Case> cases{
        {{"--minimized"}, true},   {{"--verbose", "x", "--minimized"}, true},
        {{"--Minimized"}, false},  {{"--minimized=1"}, false},
        {{" --minimized"}, false}, {{}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(startsMinimized(c.arguments), c.minimized)
            << ::testing::PrintToString(c.arguments);
    }
}

// Platform-level launch-at-startup fake. setup journals name, path and arguments on one line.
// enable and disable journal and answer true. isEnabled answers false and is not journaled.
class RecordingLaunchAtStartup : public platform::LaunchAtStartup {
  public:
    explicit RecordingLaunchAtStartup(Journal& journal) : journal_(journal) {}
    void setup(std::string appName, std::string appPath,
               std::vector<std::string> arguments) override {
        std::string call = "autostart.setup " + appName + " " + appPath;
        for (const std::string& argument : arguments) {
            call += " " + argument;
        }
        journal_.push_back(call);
    }
    engine::Future<bool> isEnabled() override { return engine::makeReadyFuture(false); }
    engine::Future<bool> enable() override { return answer("autostart.enable"); }
    engine::Future<bool> disable() override { return answer("autostart.disable"); }

  private:
    engine::Future<bool> answer(const char* call) {
        journal_.push_back(call);
        return engine::makeReadyFuture(true);
    }
    Journal& journal_;
};

class RecordingNotifications : public platform::NotificationService {
  public:
    explicit RecordingNotifications(Journal& journal) : journal_(journal) {}
    // Keeps the activation callback so a test can simulate a tap on a notification through
    // activate.
    engine::Future<bool> initialize(platform::NotificationIdentity identity,
                                    ActivationCallback onActivated) override {
        journal_.push_back("notifications.initialize " + identity.appName);
        activate = std::move(onActivated);
        return engine::makeReadyFuture(true);
    }
    engine::Future<void> show(int id, std::string title, std::optional<std::string> body) override {
        // The id is part of the entry, and an absent body is written as "(none)".
        journal_.push_back("notify " + std::to_string(id) + " " + title + " | " +
                           body.value_or("(none)"));
        return engine::makeReadyFuture();
    }
    ActivationCallback activate;

  private:
    Journal& journal_;
};

// Builds a match request carrying only an id and a requester name; every other field keeps its
// default.
matchmaking::MatchRequest pending(std::string id, std::string name) {
    matchmaking::MatchRequest request;
    request.id = std::move(id);
    request.requesterUsername = std::move(name);
    return request;
}

class StartBackgroundTest : public ::testing::Test {
  protected:
    StartBackgroundTest() {
        // Logging goes to a file in the temporary folder so logLines can read it back.
        app::DiagLog::enable((folder.path() / "veltrakin.log").string());
        // With the window unfocused, the crew test's isVisible/isFocused checks lead to a
        // notification.
        window->focused = false;  // another program is in front
    }
    ~StartBackgroundTest() override {
        // Background mode is dropped before the matchmaking state it was started with. Then the
        // loop runs until idle, so queued work finishes before logging is reset.
        mode.reset();
        state.reset();
        loop.runUntilIdle();
        app::DiagLog::resetForTesting();
    }

    BackgroundPorts ports(std::vector<std::string> systemLanguages = {"en-GB"}) {
        // The executable path appears verbatim in the journaled autostart.setup line.
        return {window,         tray, launchAtStartup, notifications, "/opt/Veltrakin/Veltrakin",
                systemLanguages};
    }
    engine::Result<void> start(std::vector<std::string> arguments,
                               std::optional<std::string> chosen = std::nullopt,
                               std::vector<std::string> systemLanguages = {"en-GB"}) {
        // Starting only schedules work on the manual loop; nothing completes until runUntilIdle
        // turns it.
        auto future = _startBackground({std::move(arguments), std::move(chosen), state.get()},
                                       ports(std::move(systemLanguages)), mode);
        future.ignore();
        loop.runUntilIdle();
        EXPECT_TRUE(future.isReady());
        return *future.result();
    }
    // This is the most recent watch the fake repository opened. It exists only after a sign-in
    // (auth->emit) made the state start watching.
    matchmaking::testing::FakeMatchRepository::Watch& watch() { return *matches->watches.back(); }
    std::vector<std::string> logLines() const {
        std::ifstream in(folder.path() / "veltrakin.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            // Keeps the text from the first " [" on, dropping any prefix. If a line has no " [",
            // find returns npos and npos + 1 wraps to 0, so the whole line is kept.
            lines.push_back(line.substr(line.find(" [") + 1));
        }
        return lines;
    }

    engine::ManualScheduler loop;
    // Declared after loop, so it is destroyed first and the scheduler is uninstalled before the
    // loop goes away.
    engine::ScopedScheduler scope{loop};
    veltrakin::testing::TempFolder folder;
    // Declared before the fakes that hold a reference to it, so it outlives them.
    Journal journal;
    std::shared_ptr<testing::RecordingWindow> window =
        std::make_shared<testing::RecordingWindow>(journal);
    std::shared_ptr<testing::RecordingTray> tray =
        std::make_shared<testing::RecordingTray>(journal);
    std::shared_ptr<RecordingLaunchAtStartup> launchAtStartup =
        std::make_shared<RecordingLaunchAtStartup>(journal);
    std::shared_ptr<RecordingNotifications> notifications =
        std::make_shared<RecordingNotifications>(journal);
    std::shared_ptr<matchmaking::testing::FakeAuthService> auth =
        std::make_shared<matchmaking::testing::FakeAuthService>();
    std::shared_ptr<matchmaking::testing::FakeMatchRepository> matches =
        std::make_shared<matchmaking::testing::FakeMatchRepository>();
    std::shared_ptr<matchmaking::testing::FakeListingRepository> listings =
        std::make_shared<matchmaking::testing::FakeListingRepository>();
    std::unique_ptr<matchmaking::MatchmakingState> state =
        std::make_unique<matchmaking::MatchmakingState>(auth, matches, listings);
    std::shared_ptr<BackgroundMode> mode = std::make_shared<BackgroundMode>();
};

// Setup only registers launch at startup and never enables it. The log reports autostart=false
// because the fake's isEnabled answers false.
TEST_F(StartBackgroundTest, SetsUpNotificationsAutostartAndTheControllerInOrder) {
    ASSERT_TRUE(start({"--minimized"}).ok());
    EXPECT_EQ(journal, (Journal{"notifications.initialize Veltrakin",
                                "autostart.setup Veltrakin /opt/Veltrakin/Veltrakin --minimized",
                                "window.setPreventClose true",
                                "tray.install assets/tray/veltrakin.ico Veltrakin", "window.hide"}))
        << "setting up launch at startup writes nothing";
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"[bg] notifications ready=true",
                                        "[bg] started minimized=true autostart=false"}));

    // A tap on any notification shows the window.
    journal.clear();
    // The id does not matter: any activation shows and focuses the window.
    notifications->activate(1);
    loop.runUntilIdle();
    EXPECT_EQ(journal, (Journal{"window.show", "window.focus"}));
}

// The first requests snapshot after sign-in is taken as the baseline and raises nothing. Only r2,
// new in the next snapshot, is notified, and the journal was cleared just before it.
TEST_F(StartBackgroundTest, ARequestThereAtSignInRaisesNothingALaterOneANotification) {
    ASSERT_TRUE(start({}).ok());
    auth->emit("me");
    loop.runUntilIdle();
    watch().matches.add({});
    watch().requests.add({pending("r1", "Ana")});
    loop.runUntilIdle();
    journal.clear();

    watch().requests.add({pending("r1", "Ana"), pending("r2", "Ben")});
    loop.runUntilIdle();
    EXPECT_EQ(journal, (Journal{"window.isVisible", "window.isFocused",
                                "notify 1 Someone wants to join your beacon | Ben"}));
}

// The chosen language is read when the step runs. "fr" is used and the system's "es-ES" is
// ignored; changing the choice afterwards does not change the texts already built.
TEST_F(StartBackgroundTest, TheTextsStayInTheLanguageOfTheStart) {
    std::optional<std::string> chosen = "fr";
    std::shared_ptr<app::StartupContext> ctx = std::make_shared<app::StartupContext>();
    app::StartupStep step =
        backgroundStartupStep({mode,
                               [this](app::StartupContext&) { return ports({"es-ES"}); },
                               [&chosen] { return chosen; },
                               [this] { return state.get(); },
                               {}});
    auto done = step.run(*ctx);
    done.ignore();
    loop.runUntilIdle();
    ASSERT_TRUE(done.succeeded());
    // The first entry of the menu handed to install.
    EXPECT_EQ(tray->menus.at(0).at(0).label, "Ouvrir Veltrakin");

    chosen = "de";  // the player picks German later
    journal.clear();
    // Fires the close callback background mode registered. The last journal entry is the
    // notification it raises.
    window->requestClose();
    loop.runUntilIdle();
    EXPECT_EQ(journal.back(),
              "notify 1 Veltrakin continue en arrière-plan | Clic droit sur l'icône près de "
              "l'horloge pour quitter.");
}

// Marks the context so the test can prove the step after background mode still ran.
engine::Future<app::StepOutcome> rootView(app::StartupContext& ctx) {
    ctx.baseFolder = "root shown";
    return engine::makeReadyFuture(app::StepOutcome::next);
}

// The tray fails to install. The step's error is logged under "background" and printed once, and
// the later root-view step still runs with the startup outcome running.
TEST_F(StartBackgroundTest, AFailingStepIsReportedOnceUnderBackgroundAndTheViewStillShows) {
    tray->failInstall = true;
    auto ctx = std::make_shared<app::StartupContext>();
    std::vector<app::StartupStep> steps{
        backgroundStartupStep({mode,
                               [this](app::StartupContext&) { return ports(); },
                               [] { return std::nullopt; },
                               [this] { return state.get(); },
                               {}}),
        {"root view", "", rootView}};
    ::testing::internal::CaptureStdout();
    auto outcome = app::runStartupSteps(ctx, steps);
    loop.runUntilIdle();
    const std::string out = ::testing::internal::GetCapturedStdout();

    ASSERT_TRUE(outcome.isReady());
    EXPECT_EQ(outcome.value(), app::StartupOutcome::running);
    EXPECT_EQ(ctx->baseFolder, "root shown");
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"[bg] notifications ready=true", "[bg] tray unavailable",
                                        "[error:background] tray_unavailable"}));
    EXPECT_NE(out.find("[background] uncaught error: tray_unavailable"), std::string::npos);

    // What started before the failure stays; crew events are not wired.
    EXPECT_NE(mode->controller, nullptr);
    EXPECT_EQ(mode->detector, nullptr);
}

}  // namespace
}  // namespace veltrakin::desktop_background
