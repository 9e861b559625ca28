// The main window hosting the engine's view: start-up order, plug-ins, the
// messages it handles and forwards, and the end of the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Every test in this suite reads one shared run, started once in SetUpTestSuite with default
// options through RunToCompletion and deleted in TearDownTestSuite. Tests only inspect its report,
// so the order in which tests run does not matter, and any test that needs a different run belongs
// in another suite.
class MainWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { run = new RunResult(RunToCompletion({})); }
    static void TearDownTestSuite() {
        delete run;
        run = nullptr;
    }
    const Report& report() const { return run->report; }

    // Whether the lines appear in this order.
    void ExpectOrder(const std::vector<std::string>& lines) const {
        // Only the first occurrence of each line counts, and equal indexes pass. For example,
        // indexes 3, 7, 7 pass, while 7 then 3 fails.
        size_t previous = 0;
        for (const std::string& line : lines) {
            const size_t index = report().IndexOf(line);
            // ASSERT_NE in this void helper returns only from ExpectOrder, so the calling test
            // goes on with its later checks.
            ASSERT_NE(index, Report::npos) << "missing: " << line << "\n" << report().Text();
            EXPECT_GE(index, previous) << line << " out of order\n" << report().Text();
            previous = index;
        }
    }

    static RunResult* run;
};

RunResult* MainWindow::run = nullptr;

// The project paths are relative to the program's folder, which RunProgram makes the working
// folder.
TEST_F(MainWindow, DescribesTheEngineProjectInTheDataFolder) {
    EXPECT_EQ(report().Value("assets"), "data/engine_assets");
    EXPECT_EQ(report().Value("icu"), "data/icudtl.dat");
    EXPECT_EQ(report().Value("aot"), "data/app.so");
    EXPECT_EQ(report().Value("entrypoint"), "default");
}

TEST_F(MainWindow, StartsTheEngineInASingleThreadedApartment) {
    // APTTYPE_MAINSTA (3) for the process's first single-threaded apartment,
    // APTTYPE_STA (0) otherwise.
    const std::string apartment = report().Value("com-apartment").value_or("none");
    EXPECT_TRUE(apartment == "3" || apartment == "0") << apartment;
}

TEST_F(MainWindow, HasItsClassTitleAndIcon) {
    EXPECT_EQ(report().Value("class"), kWindowClass);
    EXPECT_EQ(report().Value("title"), "Veltrakin");
    EXPECT_EQ(report().Value("class-icon"), "1");
}

TEST_F(MainWindow, RegistersTheNinePluginsInTheirOrder) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"cloud_firestore", "CloudFirestorePluginRegisterWithRegistrar"},
        {"webview_window", "WebviewWindowPluginRegisterWithRegistrar"},
        {"firebase_auth", "FirebaseAuthPluginRegisterWithRegistrar"},
        {"firebase_core", "FirebaseCorePluginRegisterWithRegistrar"},
        {"screen_retriever", "ScreenRetrieverPluginRegisterWithRegistrar"},
        {"tray_manager", "TrayManagerPluginRegisterWithRegistrar"},
        {"url_launcher", "UrlLauncherPluginRegisterWithRegistrar"},
        {"window_manager", "WindowManagerPluginRegisterWithRegistrar"},
        {"window_to_front", "WindowToFrontPluginRegisterWithRegistrar"},
    };
    std::vector<std::string> lines;
    for (const std::string& line : report().Lines()) {
        // Both prefixes are kept in one list, so each plug-in's registrar line must come directly
        // before its own register line.
        if (line.rfind("registrar ", 0) == 0 || line.rfind("register ", 0) == 0) {
            lines.push_back(line);
        }
    }
    std::vector<std::string> wanted;
    for (const auto& [name, function] : expected) {
        wanted.push_back("registrar " + name);
        wanted.push_back("register " + function + " " + name);
    }
    // Whole-vector equality means the nine plug-ins give exactly 18 lines, and any extra, missing
    // or reordered line fails.
    EXPECT_EQ(lines, wanted);
}

TEST_F(MainWindow, StaysHiddenUntilTheFirstFrameThenShowsAndRunsTheLoop) {
    ExpectOrder({"engine-create",
                 "register WindowToFrontPluginRegisterWithRegistrar window_to_front",
                 "next-frame-callback", "force-redraw", "frame",
                 std::string("show-window 1 ") + kWindowClass, "after-first-frame-visible 1",
                 "message-loop", "scenario"});
    // Exactly one show-window line: the window is shown once, only after the first frame.
    EXPECT_EQ(report().Values("show-window").size(), 1u) << report().Text();
    EXPECT_EQ(report().Value("visible"), "1");
}

TEST_F(MainWindow, ViewIsTheChildFillingTheClientArea) {
    EXPECT_EQ(report().Value("view-parent-is-window"), "1");
    // value_or("?") turns a missing client size into "0 0 ?", which fails the comparison instead
    // of throwing.
    const std::string client = report().Value("client-size").value_or("?");
    EXPECT_EQ(report().Value("view-rect"), "0 0 " + client);
    EXPECT_EQ(report().Value("focus-is-view"), "1");
}

TEST_F(MainWindow, ViewFollowsEveryResize) {
    EXPECT_EQ(report().Value("resized-view-rect"),
              "0 0 " + report().Value("resized-client-size").value_or("?"));
    EXPECT_EQ(report().Value("dpi-changed-view-rect"),
              "0 0 " + report().Value("dpi-changed-client-size").value_or("?"));
}

TEST_F(MainWindow, DpiChangeAppliesTheSuggestedRectangle) {
    // The applied rectangle is 1800 by 1120 pixels at 40,30, and it must be recorded after the
    // message was forwarded.
    ExpectOrder({"forwarded 0x02e0", "dpi-changed-rect 40 30 1840 1150"});
}

TEST_F(MainWindow, ActivationFocusesTheView) {
    // Focus is sampled before and after activation, so this proves activation moves focus, not
    // that the view already had it.
    EXPECT_EQ(report().Value("focus-before-activate-is-view"), "0");
    EXPECT_EQ(report().Value("focus-after-activate-is-view"), "1");
}

TEST_F(MainWindow, FontChangeReachesTheEngineThenTheDefaultHandling) {
    ExpectOrder({"font-change-begin", "forwarded 0x001d", "reload-system-fonts",
                 "default-window-proc 0x001d", "font-change-end"});
    EXPECT_EQ(report().Values("reload-system-fonts").size(), 1u);
}

TEST_F(MainWindow, MessagesGoToTheEngineFirst) {
    // Handled by the engine: its result, and no default handling.
    EXPECT_EQ(report().Value("engine-handled-result"), "4242");
    // Declined: the window's own handling.
    ExpectOrder({"forwarded 0x8041", "default-window-proc 0x8041", "engine-declined-result 0"});
    // Two default-window-proc lines come from this shared run: the declined 0x8041 and the 0x001d
    // of the font change. The message the engine handled adds none, so a scenario change that
    // sends another message to default handling changes this count.
    EXPECT_EQ(report().Values("default-window-proc").size(), 2u) << report().Text();
}

TEST_F(MainWindow, ClosingEndsTheViewTheEngineAndTheClass) {
    ExpectOrder({"closing", "view-controller-destroy", "engine-destroy", "engine-ended",
                 "exit-class-registered 0"});
    // The exit code is also expected by RunToCompletion; here it ties a clean exit to the teardown
    // order above.
    EXPECT_EQ(run->exitCode, 0u);
}

}  // namespace
