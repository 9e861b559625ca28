// The built program run as a child process from a bundle of its own: the
// program, data/app.so (the test application, or none) and the program's
// libraries found through LD_LIBRARY_PATH. The test application writes what
// it saw to a report file and closes the main window.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// The parent's environment is copied from here into each child's.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// One run's outcome. exitCode stays -1 if the child never started, and reported is true only when
// the report file could be opened.
struct ProgramRun {
    int exitCode = -1;
    bool reported = false;
    std::vector<std::string> lines;

    std::string value(const std::string& key) const {
        for (const std::string& line : lines) {
            if (line.rfind(key + "=", 0) == 0) {
                return line.substr(key.size() + 1);
            }
        }
        return "<none>";
    }
    // Collects every "arg=" line in file order, one per argument the application received.
    std::vector<std::string> arguments() const {
        std::vector<std::string> out;
        for (const std::string& line : lines) {
            if (line.rfind("arg=", 0) == 0) {
                out.push_back(line.substr(4));
            }
        }
        return out;
    }
};

class ProgramTest : public ::testing::Test {
  protected:
    // A fresh bundle for the running test, with or without the application.
    fs::path makeBundle(bool withApplication) {
        // The folder name is the test's name plus a running count, so bundles of different tests,
        // and repeated calls within one test, never share a folder; a test's second bundle ends in
        // 2.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const fs::path bundle = fs::path(VELTRAKIN_TEST_OUTPUT_DIR) / "program_bundles" /
                                (std::string(info->name()) + std::to_string(++bundles_));
        // copy_file reports an error when the target exists, so leftovers from an earlier run are
        // removed first.
        fs::remove_all(bundle);
        fs::create_directories(bundle / "data" / "engine_assets");
        fs::copy_file(VELTRAKIN_PROGRAM, bundle / "Veltrakin");
        // Without app.so the program cannot create its window, which one test below relies on.
        if (withApplication) {
            fs::copy_file(VELTRAKIN_TEST_APP, bundle / "data" / "app.so");
        }
        return bundle;
    }

    ProgramRun run(const fs::path& bundle, const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& extraEnvironment = {}) {
        const fs::path report = bundle / "report.txt";
        std::map<std::string, std::string> environment;
        // An entry without '=' gets an empty value; the map keeps one value per name, so the
        // assignments below replace inherited ones.
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text(*entry);
            const auto equals = text.find('=');
            environment[text.substr(0, equals)] =
                equals == std::string::npos ? "" : text.substr(equals + 1);
        }
        // The child finds the program's libraries from the shared bundle folder and runs on Qt's
        // offscreen platform. extraEnvironment is applied afterwards, so a test can override even
        // these.
        environment["LD_LIBRARY_PATH"] = VELTRAKIN_BUNDLE;
        environment["VELTRAKIN_TEST_APP_REPORT"] = report.string();
        environment["QT_QPA_PLATFORM"] = "offscreen";
        for (const auto& [key, value] : extraEnvironment) {
            environment[key] = value;
        }

        // envp points into envTexts, so both must stay alive until posix_spawn has copied them.
        std::vector<std::string> envTexts;
        for (const auto& [key, value] : environment) {
            envTexts.push_back(key + "=" + value);
        }
        std::vector<char*> envp;
        for (std::string& text : envTexts) {
            envp.push_back(text.data());
        }
        envp.push_back(nullptr);

        std::string program = (bundle / "Veltrakin").string();
        // The arguments are copied so that data() yields writable char pointers; argv[0] is the
        // program path, as in a real start.
        std::vector<std::string> argTexts = arguments;
        std::vector<char*> argv{program.data()};
        for (std::string& text : argTexts) {
            argv.push_back(text.data());
        }
        argv.push_back(nullptr);

        ProgramRun result;
        pid_t pid = 0;
        // A failed start leaves exitCode at -1 and reported false.
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
            ADD_FAILURE() << "cannot start " << program;
            return result;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal reports 128 plus the signal number, as shells do: SIGKILL (9)
        // gives 137.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::ifstream in(report);
        // Without a report file, reported stays false and lines stays empty.
        result.reported = in.good();
        for (std::string line; std::getline(in, line);) {
            result.lines.push_back(line);
        }
        return result;
    }

  private:
    int bundles_ = 0;
};

TEST_F(ProgramTest, WithoutArgumentsTheApplicationGetsNoneAndTheWindowIsShown) {
    const ProgramRun r = run(makeBundle(true), {});
    // The test application closes the main window, which leaves the event loop with 0.
    EXPECT_EQ(r.exitCode, 0) << "0 after the window is closed";
    ASSERT_TRUE(r.reported);
    EXPECT_EQ(r.value("argc"), "0");
    EXPECT_EQ(r.value("visible"), "1");
    EXPECT_EQ(r.value("physical"), "1280x800");
    EXPECT_EQ(r.value("minimum"), "1100x700");
    EXPECT_EQ(r.value("viewInMain"), "1");
    EXPECT_EQ(r.value("viewSize"), r.value("clientSize")) << "the view fills the window";
}

TEST_F(ProgramTest, OnlyTheExactMinimizedArgumentKeepsTheWindowHidden) {
    const struct {
        std::string argument;
        std::string visible;
    } cases[] = {
        {"--minimized", "0"},
        {"--Minimized", "1"},
        {"--minimized=1", "1"},
    };
    // One bundle serves all the cases, and the previous report is removed before each run.
    // Otherwise a run that writes nothing would show the previous case's lines.
    const fs::path bundle = makeBundle(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        fs::remove(bundle / "report.txt");
        const ProgramRun r = run(bundle, {c.argument});
        EXPECT_EQ(r.exitCode, 0);
        ASSERT_TRUE(r.reported);
        EXPECT_EQ(r.value("visible"), c.visible);
        // argc counts only the application's arguments, not the program path.
        EXPECT_EQ(r.value("argc"), "1") << "the argument reaches the application either way";
    }
}

TEST_F(ProgramTest, ArgumentsReachTheApplicationAsUtf8) {
    const ProgramRun r =
        run(makeBundle(true), {"Gr\xC3\xBC\xC3\x9F"
                               "e",
                               "\xE6\x97\xA5\xE6\x9C\xAC", "caf\xE9", "--minimized"});
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_TRUE(r.reported);
    // Hexadecimal UTF-8; the Latin-1 argument is not UTF-8 and arrives empty.
    EXPECT_EQ(r.arguments(), (std::vector<std::string>{"4772c3bcc39f65", "e697a5e69cac", "",
                                                       "2d2d6d696e696d697a6564"}));
}

TEST_F(ProgramTest, ThePluginsAnswerBeforeTheApplicationStarts) {
    const ProgramRun r = run(makeBundle(true), {"--minimized"});
    ASSERT_TRUE(r.reported);
    // The first two lines fix the order: plug-ins are registered before the application's main
    // runs.
    ASSERT_GE(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0], "register");
    EXPECT_EQ(r.lines[1], "main");
    EXPECT_EQ(r.value("windowManager"), "ok") << "start-up awaits the window manager";
    for (const char* plugin : {"webview_window", "screen_retriever", "tray_manager", "url_launcher",
                               "window_manager", "window_to_front"}) {
        EXPECT_EQ(r.value(plugin), "not_implemented") << plugin;
    }
    // A channel that no plug-in registered answers the same way.
    EXPECT_EQ(r.value("nobody"), "not_implemented");
}

TEST_F(ProgramTest, MissingApplicationLibraryEndsWithExitCodeOneAndNoWindow) {
    const ProgramRun r = run(makeBundle(false), {});
    // The window cannot be created, so main returns 1 before the application runs and no report is
    // written.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.reported);
}

TEST_F(ProgramTest, QtScalesTheWindowsDeviceIndependentSizes) {
    // A factor of 1.5 turns the 1280x800 window into 1920x1200 and the 1100x700 minimum into
    // 1650x1050.
    const ProgramRun r = run(makeBundle(true), {}, {{"QT_SCALE_FACTOR", "1.5"}});
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_TRUE(r.reported);
    EXPECT_EQ(r.value("physical"), "1920x1200");
    EXPECT_EQ(r.value("minimum"), "1650x1050");
}

}  // namespace
