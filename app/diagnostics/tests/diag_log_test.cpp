#include "app/diagnostics/diag_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "temp_folder.h"

namespace veltrakin::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using veltrakin::testing::readFile;
using veltrakin::testing::writeFile;

DiagLog::TimePoint fixedClock() {
    return DiagLog::TimePoint(sys_days(2025y / March / 1) + 14h + 5min + 9s + 123ms);
}

constexpr const char* kStamp = "2025-03-01T14:05:09.123Z";

class DiagLogTest : public ::testing::Test {
  protected:
    void SetUp() override { DiagLog::setClockForTesting(fixedClock); }
    void TearDown() override {
        DiagLog::resetForTesting();
        DiagLog::setClockForTesting(nullptr);
    }

    std::string line(const std::string& tag, const std::string& message) const {
        return std::string(kStamp) + " [" + tag + "] " + message + "\n";
    }
    // A log of exactly the given size, made of whole lines.
    void fillLog(std::uintmax_t size) const {
        std::string text(size, 'x');
        for (std::size_t i = 99; i < text.size(); i += 100) {
            text[i] = '\n';
        }
        text.back() = '\n';
        writeFile(logFile, text);
    }

    veltrakin::testing::TempFolder dir;
    fs::path logFile = dir.path() / "Veltrakin" / "logs" / "veltrakin.log";
    fs::path rotated = fs::path(logFile.string() + ".1");
};

TEST_F(DiagLogTest, EnableCreatesTheFolderButNotTheFile) {
    DiagLog::enable(logFile.string());
    EXPECT_TRUE(fs::is_directory(logFile.parent_path()));
    EXPECT_FALSE(fs::exists(logFile));
    ASSERT_TRUE(DiagLog::file());
    // An existing folder is fine.
    DiagLog::enable(logFile.string());
    EXPECT_EQ(DiagLog::file(), logFile);
}

TEST_F(DiagLogTest, EachLineIsAppendedAndOnDiskWhenLogReturns) {
    DiagLog::enable(logFile.string());
    DiagLog::log("app", "start build=15");
    EXPECT_EQ(readFile(logFile), line("app", "start build=15"));
    DiagLog::log("error:zone", "boom");
    EXPECT_EQ(readFile(logFile), line("app", "start build=15") + line("error:zone", "boom"));
}

// A per-user folder whose name holds letters beyond ASCII: the lines land in
// that folder and the tail reads them back from it.
TEST_F(DiagLogTest, ALogInAFolderWithNonAsciiLettersIsReadBack) {
    const fs::path file = dir.path() /
                          fs::path(u8"J\u00f6rg \u03a9\u03bc\u03ad\u03b3\u03b1 \u65e5\u672c") /
                          "logs" / "veltrakin.log";
    const std::u8string utf8 = file.u8string();
    DiagLog::enable(std::string(utf8.begin(), utf8.end()));
    DiagLog::log("app", "start build=15");
    DiagLog::log("update", "check: no valid announcement");
    EXPECT_EQ(readFile(file),
              line("app", "start build=15") + line("update", "check: no valid announcement"));
    EXPECT_EQ(DiagLog::tail(), std::string(kStamp) + " [app] start build=15\n" + kStamp +
                                   " [update] check: no valid announcement");
}

// The process leaves without running any clean-up right after the call, as
// the relaunch after an update does.
TEST_F(DiagLogTest, LineSurvivesAnImmediateExit) {
    // A forked child shares this fixture's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    DiagLog::enable(logFile.string());
    EXPECT_EXIT(
        {
            DiagLog::log("update", "relaunching");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile(logFile), line("update", "relaunching"));
}

TEST_F(DiagLogTest, MultiLineMessageIsWrittenAsIsAndTailCountsPhysicalLines) {
    DiagLog::enable(logFile.string());
    for (int i = 1; i <= 299; ++i) {
        DiagLog::log("app", "line " + std::to_string(i));
    }
    DiagLog::log("error:zone", "first\nsecond");
    EXPECT_NE(readFile(logFile).find("[error:zone] first\nsecond\n"), std::string::npos);
    const std::string tail = DiagLog::tail();
    // 301 physical lines: the first one is dropped.
    EXPECT_EQ(tail.substr(0, tail.find('\n')), std::string(kStamp) + " [app] line 2");
    EXPECT_EQ(tail.substr(tail.rfind('\n') + 1), "second");
}

TEST_F(DiagLogTest, TailKeepsTheLast300Lines) {
    DiagLog::enable(logFile.string());
    std::string text;
    for (int i = 1; i <= 301; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    writeFile(logFile, text);
    std::string expected;
    for (int i = 2; i <= 301; ++i) {
        expected += (i > 2 ? "\n" : "") + ("line " + std::to_string(i));
    }
    EXPECT_EQ(DiagLog::tail(), expected);

    // 300 lines or fewer: all of them; a last line without its line feed counts.
    writeFile(logFile, "a\r\nb\nc");
    EXPECT_EQ(DiagLog::tail(), "a\nb\nc");
    writeFile(logFile, "");
    EXPECT_EQ(DiagLog::tail(), "");
    fs::remove(logFile);
    EXPECT_EQ(DiagLog::tail(), "");
}

TEST_F(DiagLogTest, TailDoesNotReadTheOlderGeneration) {
    DiagLog::enable(logFile.string());
    writeFile(rotated, "old\n");
    EXPECT_EQ(DiagLog::tail(), "");
    DiagLog::log("app", "new");
    EXPECT_EQ(DiagLog::tail(), line("app", "new").substr(0, line("app", "new").size() - 1));
}

TEST_F(DiagLogTest, ExactlyTheLimitIsNotRotatedTheNextCallIs) {
    DiagLog::enable(logFile.string());
    fillLog(DiagLog::kMaxBytes);
    DiagLog::log("app", "one");
    EXPECT_FALSE(fs::exists(rotated));
    EXPECT_EQ(fs::file_size(logFile), DiagLog::kMaxBytes + line("app", "one").size());

    DiagLog::log("app", "two");
    ASSERT_TRUE(fs::exists(rotated));
    EXPECT_EQ(fs::file_size(rotated), DiagLog::kMaxBytes + line("app", "one").size());
    EXPECT_EQ(readFile(logFile), line("app", "two"));
}

TEST_F(DiagLogTest, RotationReplacesAnExistingOlderGeneration) {
    DiagLog::enable(logFile.string());
    writeFile(rotated, "older generation\n");
    fillLog(DiagLog::kMaxBytes + 1);
    const std::string current = readFile(logFile);
    DiagLog::log("bg", "fresh");
    EXPECT_EQ(readFile(rotated), current);
    EXPECT_EQ(readFile(logFile), line("bg", "fresh"));
}

// The older generation cannot be deleted: the line is lost, so the file grows
// no further, and a later call rotates once the obstacle is gone.
TEST_F(DiagLogTest, FailedRotationLosesTheLine) {
    DiagLog::enable(logFile.string());
    fs::create_directories(rotated / "busy");
    fillLog(DiagLog::kMaxBytes + 1);
    DiagLog::log("app", "lost");
    DiagLog::log("app", "lost too");
    EXPECT_EQ(fs::file_size(logFile), DiagLog::kMaxBytes + 1);
    EXPECT_TRUE(fs::is_directory(rotated / "busy"));

    fs::remove_all(rotated);
    DiagLog::log("app", "after");
    EXPECT_EQ(readFile(logFile), line("app", "after"));
    EXPECT_EQ(fs::file_size(rotated), DiagLog::kMaxBytes + 1);
}

TEST_F(DiagLogTest, LogBeforeEnableCreatesNothing) {
    DiagLog::log("app", "too early");
    EXPECT_FALSE(fs::exists(dir.path() / "Veltrakin"));
    EXPECT_EQ(DiagLog::tail(), "");
    // Lines before enable are dropped, not kept for later.
    DiagLog::enable(logFile.string());
    DiagLog::log("app", "now");
    EXPECT_EQ(readFile(logFile), line("app", "now"));
}

TEST_F(DiagLogTest, EnableThatCannotCreateTheFolderLeavesLoggingOff) {
    // A file stands where a folder of the path would be.
    writeFile(dir.path() / "blocker", "");
    const fs::path blocked = dir.path() / "blocker" / "Veltrakin" / "logs" / "veltrakin.log";
    DiagLog::enable(blocked.string());
    EXPECT_FALSE(DiagLog::file());
    DiagLog::log("app", "lost");
    EXPECT_EQ(DiagLog::tail(), "");
    EXPECT_EQ(readFile(dir.path() / "blocker"), "");

    // A failed enable after a good one turns logging off as well.
    DiagLog::enable(logFile.string());
    DiagLog::enable(blocked.string());
    DiagLog::log("app", "lost too");
    EXPECT_FALSE(fs::exists(logFile));
}

TEST_F(DiagLogTest, WriteFailuresAreSwallowedAndTheNextCallTriesAgain) {
    DiagLog::enable(logFile.string());
    // A folder where the file should be: nothing can be measured or written.
    fs::create_directories(logFile);
    EXPECT_NO_THROW(DiagLog::log("app", "lost"));
    EXPECT_EQ(DiagLog::tail(), "");
    fs::remove(logFile);
    DiagLog::log("app", "back");
    EXPECT_EQ(readFile(logFile), line("app", "back"));
}

}  // namespace
}  // namespace veltrakin::app
