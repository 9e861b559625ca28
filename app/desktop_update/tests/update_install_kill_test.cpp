// The built program folder, killed at every change of an install, then the
// built program started again from that folder. Build 15 is a copy of the
// build's program folder; build 16, staged as the program stages it, is the
// same program file, a library, a changed marker and two new files (one in
// a new folder). The program starts, finds build 16 staged and installs it
// at once; a preloaded library kills it (SIGKILL) right before the N-th
// change of the install folder, for every N. Then the program is started
// on a screen of its own, with a fresh per-user folder (so nothing is
// staged and only the start-up's own recovery runs), and must show its
// window over a folder that is build 15 or build 16 exactly: no journal,
// no temporary copy, no aside left (build 16, whose program reports 15, is
// then refused, and its record is all that is added).
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QThread>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop_update/update_constants.h"
#include "screen_session.h"
#include "update_test_support.h"

namespace veltrakin::desktop_update {
namespace {

namespace fs = std::filesystem;
using screen_testing::ScreenOptions;
using screen_testing::ScreenSession;

// The tree of a folder as snapshot() gives it, with the content of each
// file longer than a few KiB replaced by its size and SHA-256: the program
// folder holds a few hundred MB.
testing::Tree digestSnapshot(const fs::path& folder) {
    testing::Tree tree = testing::snapshot(folder.string());
    for (auto& [path, entry] : tree) {
        if (entry.content.size() > 4096) {
            // Short enough to be printed as it is.
            entry.content = std::to_string(entry.content.size()) + " bytes " +
                            testing::sha256Hex(entry.content).substr(0, 24);
        }
    }
    return tree;
}

class InstallKillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One copy of the build's program folder; each install folder and
        // staged build is made of second names of its files, which no
        // install writes into (new files are written under new names).
        fs::copy(fs::path(VELTRAKIN_PROGRAM).parent_path(), pristine, fs::copy_options::recursive);
        prepare();
        oldTree = digestSnapshot(install);
        newTree = oldTree;
        for (const auto& [relative, entry] : digestSnapshot(staged())) {
            if (relative != ".verified") {
                newTree[relative] = entry;
            }
        }
    }

    fs::path staged() const { return home / "local/Veltrakin/updates/16"; }

    // Build 15 installed, build 16 staged and verified, nothing else.
    void prepare() {
        fs::remove_all(install);
        fs::remove_all(home);
        fs::copy(pristine, install,
                 fs::copy_options::recursive | fs::copy_options::create_hard_links);
        const fs::path build16 = staged();
        fs::create_directories(build16 / "data/notes");
        fs::create_hard_link(pristine / "Veltrakin", build16 / "Veltrakin");
        fs::create_hard_link(pristine / "libveltrakin_engine.so",
                             build16 / "libveltrakin_engine.so");
        testing::writeTree(build16.string(), {{"veltrakin-build.txt", "16\n"},
                                              {"data/notes/whats-new.txt", "build 16"},
                                              {"readme-16.txt", "read me"},
                                              {".verified", "16"}});
        fs::permissions(build16 / "data/notes", fs::status(install / "data").permissions());
    }

    // The program as build 15 with build 16 staged, killed right before the
    // `at`-th change of the install folder (0: never), each change counted
    // into the change log. True when it was killed.
    bool runKilledAt(int at) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const auto set = [&environment](const char* name, const fs::path& value) {
            environment.insert(name, QString::fromStdString(value.string()));
        };
        set("HOME", home);
        set("XDG_CONFIG_HOME", home / "config");
        set("XDG_DATA_HOME", home / "data");
        set("XDG_CACHE_HOME", home / "cache");
        set("LOCALAPPDATA", home / "local");
        set("LD_PRELOAD", KILL_PRELOAD);
        set("VELTRAKIN_KILL_DIR", install);
        set("VELTRAKIN_CHANGE_LOG", changeLog);
        environment.insert("VELTRAKIN_KILL_AT", QString::number(at));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/veltrakin-no-bus");
        // The preloaded library comes before an address-sanitised runtime.
        environment.insert("ASAN_OPTIONS",
                           environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        fs::remove(changeLog);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setStandardOutputFile(QString::fromStdString(dir / "kill-run.txt"));
        program.start(QString::fromStdString((install / "Veltrakin").string()), {});
        EXPECT_TRUE(program.waitForFinished(120000)) << "the program ended";
        if (program.exitStatus() == QProcess::CrashExit) {
            EXPECT_EQ(program.exitCode(), SIGKILL);
            return true;
        }
        EXPECT_EQ(program.exitCode(), 0) << testing::readText(dir / "kill-run.txt");
        return false;
    }

    // The changes the last run counted, as "<call> <relative path>".
    std::vector<std::string> changes() const {
        std::vector<std::string> out;
        if (!fs::exists(changeLog)) {
            return out;
        }
        const std::string text = testing::readText(changeLog.string());
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1) {
            out.push_back(text.substr(start, end - start));
        }
        return out;
    }

    // The program started again from the install folder, on a screen, with a
    // per-user folder of its own. True when its window showed; the folder
    // is read while it still runs.
    bool startAgainAndShowWindow(testing::Tree* tree, std::string* log) {
        ScreenOptions options;
        options.program = QString::fromStdString((install / "Veltrakin").string());
        // An update host that refuses at once: the check after the start-up's
        // update step ends quickly, and its log line says the step is over.
        options.environment.insert("VELTRAKIN_UPDATE_HOST", closedPort());
        ScreenSession session(options);
        const fs::path logFile =
            fs::path(session.homePath().toStdString()) / "local/Veltrakin/logs/veltrakin.log";
        const auto logText = [&logFile] {
            return fs::exists(logFile) ? testing::readText(logFile.string()) : std::string();
        };
        const auto window = session.startAndWaitForWindow();
        // The window shows before the start-up's steps end; the check starts
        // once the update step is over.
        const std::string checked = "[update] check: no valid announcement";
        QDeadlineTimer limit(60000);
        while (window && logText().find(checked) == std::string::npos && !limit.hasExpired()) {
            QThread::msleep(50);
        }
        *tree = digestSnapshot(install);
        *log = logText();
        if (!window || log->find(checked) == std::string::npos) {
            *log += session.error().toStdString() + session.programOutput().toStdString();
            return false;
        }
        return true;
    }

    // "127.0.0.1:<port>" where nothing listens: a port just given up.
    static QString closedPort() {
        QTcpServer server;
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        const quint16 port = server.serverPort();
        server.close();
        return QStringLiteral("127.0.0.1:%1").arg(port);
    }

    testing::TempDir dir{"install-kill"};
    const fs::path pristine = fs::path(dir.path()) / "build";
    const fs::path install = fs::path(dir.path()) / "Veltrakin";
    const fs::path home = fs::path(dir.path()) / "home";
    const fs::path changeLog = fs::path(dir.path()) / "changes.txt";
    testing::Tree oldTree;
    testing::Tree newTree;
};

std::string pathOf(const std::string& change) {
    return change.substr(change.find(' ') + 1);
}

// Every kill position, up to the done mark (the journal's last rename onto
// its name, the install's last change), gives build 15: the next start
// rolls the install back. A clean run gives build 16; this program file
// reports build 15 whatever its marker says, so the next start refuses
// build 16: its record stands in place of the done journal.
TEST_F(InstallKillTest, AKillAtEveryChangeLeavesBuild15Or16AndTheProgramRuns) {
    // A clean run first: the install's changes, in order.
    ASSERT_FALSE(runKilledAt(0));
    const std::vector<std::string> all = changes();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(pathOf(all.front()), ".veltrakin-journal.new") << "the journal comes first";
    EXPECT_EQ(all.back().rfind("rename ", 0), 0u) << all.back();
    EXPECT_EQ(pathOf(all.back()), ".veltrakin-journal.new") << "the done mark ends it";
    {
        testing::Tree tree;
        std::string log;
        ASSERT_TRUE(startAgainAndShowWindow(&tree, &log)) << log;
        auto expected = newTree;
        ASSERT_EQ(tree.count(kRefusedBuildFile), 1u) << log;
        EXPECT_EQ(tree.at(kRefusedBuildFile).content, "16");
        expected[kRefusedBuildFile] = tree.at(kRefusedBuildFile);
        EXPECT_EQ(tree, expected) << "the clean run installed build 16; the start cleaned up";
        EXPECT_NE(log.find("[update] build 16 installed but reports build 15"), std::string::npos)
            << log;
    }

    for (int at = 1; at <= static_cast<int>(all.size()); ++at) {
        SCOPED_TRACE("killed before change " + std::to_string(at) + ": " + all[at - 1]);
        prepare();
        ASSERT_TRUE(runKilledAt(at));
        testing::Tree tree;
        std::string log;
        ASSERT_TRUE(startAgainAndShowWindow(&tree, &log)) << log;
        EXPECT_EQ(log.find("could not be rolled back"), std::string::npos) << log;
        EXPECT_EQ(tree, oldTree);
    }
}

}  // namespace
}  // namespace veltrakin::desktop_update
