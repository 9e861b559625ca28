// The real relaunch and the kill -9 of an install. A probe named
// "Veltrakin", zipped without its run bit, is staged as build 16; the
// driver (starting as build 15) installs it, starts it and exits 0; the
// probe writes its arguments and working folder. Killed at any change of
// the install, the driver's next start ends with build 16 installed: a cut
// install is rolled back and installed again, a finished one stands.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "app/desktop_update/update_installer.h"
#include "app/platform/update/linux/local_file_system.h"
#include "update_test_support.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::desktop_update {
namespace {

namespace fs = std::filesystem;

struct Exit {
    bool signalled;
    int code;  // exit code or signal
};

Exit runDriver(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const auto& e : env) {
            ::putenv(const_cast<char*>(e.c_str()));
        }
        std::vector<char*> argv;
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        return {true, WTERMSIG(status)};
    }
    return {false, WEXITSTATUS(status)};
}

class RelaunchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(install);
        testing::writeTree(install, {{"Veltrakin", "#!/bin/sh\nexit 0\n"},
                                     {"data/app.so", "old lib"},
                                     {"keep.txt", "mine"}});
        fs::permissions(install + "/Veltrakin", fs::perms(0755));
        oldTree = testing::snapshot(install);
        const std::string probe = testing::readText(std::getenv("UPDATE_PROBE"));
        testing::writeText(dir / "16.zip", testing::makeZip({{"veltrakin-build.txt", "16\n", 0644},
                                                             {"Veltrakin", probe, 0644},
                                                             {"data/app.so", "new lib", 0644},
                                                             {"data/fonts/a.ttf", "font", 0644}}));
        fs::remove_all(staging);
        auto staged = stageZip(files, dir / "16.zip", 16, staging);
        loop.runUntilIdle();
        ASSERT_TRUE(staged.succeeded());
        newTree = oldTree;
        newTree["Veltrakin"] = {false, probe, 0755};
        newTree["data/app.so"].content = "new lib";
        newTree["data/fonts"] = {true, "", 0755};
        newTree["data/fonts/a.ttf"] = {false, "font", 0644};
        newTree["veltrakin-build.txt"] = {false, "16\n", 0644};
    }

    // The install folder without what the next start's clean-up removes.
    testing::Tree settled() {
        auto tree = testing::snapshot(install);
        for (auto it = tree.begin(); it != tree.end();) {
            const bool aside = it->first.size() > 14 &&
                               it->first.compare(it->first.size() - 14, 14, ".veltrakin-old") == 0;
            it = aside || it->first == ".veltrakin-journal" ? tree.erase(it) : std::next(it);
        }
        return tree;
    }

    std::string probeOutput() {
        for (int i = 0; i < 200 && !fs::exists(dir / "probe.txt"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return testing::readText(dir / "probe.txt");
    }

    std::vector<std::string> driver(const std::string& build = "15") {
        return {std::getenv("UPDATE_DRIVER"), install, staging, build};
    }

    engine::ManualScheduler loop;
    engine::ScopedScheduler scope{loop};
    LocalFileSystem files;
    testing::TempDir dir{"relaunch"};
    std::string install = dir / "install";
    std::string staging = dir / "staging";
    testing::Tree oldTree;
    testing::Tree newTree;
};

TEST_F(RelaunchTest, InstallsStartsTheNewProgramAndExitsZero) {
    const Exit exit = runDriver(driver(), {"UPDATE_PROBE_OUT=" + (dir / "probe.txt")});
    EXPECT_FALSE(exit.signalled);
    EXPECT_EQ(exit.code, 0);
    EXPECT_EQ(probeOutput(), "cwd=" + install + "\n");
    EXPECT_EQ(settled(), newTree);
}

// Read before any clean-up: a kill at any change, up to the done mark (the
// journal's last rename, the install's last change), leaves an unfinished
// journal; the next start rolls it back, installs build 16 again and
// relaunches it, so build 16 stands with the old files aside from that
// second install.
TEST_F(RelaunchTest, AKillAtAnyChangeEndsIntactAtTheNextStart) {
    const std::string changeLog = dir / "changes.txt";
    std::vector<std::string> changes;
    {
        const Exit clean = runDriver(driver(), {"UPDATE_CHANGE_LOG=" + changeLog,
                                                "UPDATE_PROBE_OUT=" + (dir / "probe.txt")});
        ASSERT_FALSE(clean.signalled);
        std::istringstream lines(testing::readText(changeLog));
        for (std::string line; std::getline(lines, line);) {
            changes.push_back(line);
        }
    }
    const auto lastJournalRename =
        std::find(changes.rbegin(), changes.rend(), "rename .veltrakin-journal.new");
    ASSERT_NE(lastJournalRename, changes.rend());
    ASSERT_EQ(lastJournalRename, changes.rbegin()) << "the done mark ends it";
    auto reinstalled = newTree;
    reinstalled["Veltrakin.veltrakin-old"] = oldTree.at("Veltrakin");
    reinstalled["data/app.so.veltrakin-old"] = oldTree.at("data/app.so");
    for (int cutAt = 1; cutAt <= static_cast<int>(changes.size()); ++cutAt) {
        SCOPED_TRACE(std::to_string(cutAt) + ": " + changes[cutAt - 1]);
        SetUp();
        fs::remove(dir / "probe.txt");
        const Exit killed = runDriver(driver(), {"UPDATE_CUT_AT=" + std::to_string(cutAt),
                                                 "UPDATE_PROBE_OUT=" + (dir / "probe.txt")});
        ASSERT_TRUE(killed.signalled);
        EXPECT_EQ(killed.code, SIGKILL);
        const Exit next = runDriver(driver(), {"UPDATE_PROBE_OUT=" + (dir / "probe.txt")});
        EXPECT_EQ(next.code, 0);
        auto tree = testing::snapshot(install);
        EXPECT_EQ(tree.erase(".veltrakin-journal"), 1u) << "the second install's done journal";
        EXPECT_EQ(tree, reinstalled);
        EXPECT_EQ(probeOutput(), "cwd=" + install + "\n");
    }
}

}  // namespace
}  // namespace veltrakin::desktop_update
