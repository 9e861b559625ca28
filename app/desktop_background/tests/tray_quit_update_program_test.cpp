// The built program, copied into an install folder of its own, in background
// mode on the private screen and bus with the test's tray watcher, pointed at
// a loopback update host that serves build 16. Once build 16 is downloaded
// and ready, "Quit" in the tray menu installs it and ends the program without
// starting it again. The new "Veltrakin" is the relaunch probe (zipped
// without its run bit), which writes its working folder and arguments, so a
// relaunch would show as the probe's record or as the probe still running.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "app/desktop_update/tests/update_host_thread.h"
#include "app/desktop_update/tests/update_test_support.h"
#include "tray_program_test.h"

namespace veltrakin::desktop_background {
namespace {

namespace fs = std::filesystem;
namespace update = desktop_update::testing;
using testing::MenuNode;

std::string readOrEmpty(const fs::path& path) {
    return fs::exists(path) ? update::readText(path.string()) : std::string();
}

// A file's SHA-256, to compare programs without printing them.
std::string digestOf(const fs::path& path) {
    return fs::exists(path) ? update::sha256Hex(readOrEmpty(path)) : "missing";
}

// Whether a process runs the program at `path`: a relaunched probe that has
// not written its record yet.
bool anyProcessRuns(const fs::path& path) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::error_code unreadable;
        if (fs::read_symlink(entry.path() / "exe", unreadable) == path &&
            testing::isRunning(std::stoi(pid))) {
            return true;
        }
    }
    return false;
}

class TrayQuitUpdateProgramTest : public testing::TrayProgramTest {
  protected:
    // The build's program and its data folder, copied as an installed copy,
    // and the host with build 16's announcement and archive.
    void SetUp() override {
        fs::create_directories(installDir);
        fs::copy_file(VELTRAKIN_PROGRAM, installDir / "Veltrakin");
        fs::copy(fs::path(VELTRAKIN_PROGRAM).parent_path() / "data", installDir / "data",
                 fs::copy_options::recursive);
        oldProgram = digestOf(installDir / "Veltrakin");

        host.emplace([this](const std::string& hostAndPort) {
            const std::string text = nlohmann::json{
                {"build", 16},
                {"minBuild", 0},
                {"url", "https://" + hostAndPort + "/dl/veltrakin-16.zip"},
                {"sha256", update::sha256Hex(archive)},
                {"size", archive.size()}}.dump();
            return std::map<std::string, update::Route>{
                {"/dl/veltrakin-linux.json", {200, update::envelope(text, key)}},
                {"/dl/veltrakin-16.zip", {200, archive}}};
        });
        const std::string ca = dir / "update-ca.pem";
        update::writeText(ca, host->certificatePem());
        // The copy finds the build's libraries where the build put them.
        addedEnvironment.insert("LD_LIBRARY_PATH",
                                fs::path(VELTRAKIN_PROGRAM).parent_path().c_str());
        addedEnvironment.insert("VELTRAKIN_UPDATE_HOST",
                                QString::fromStdString(host->hostAndPort()));
        addedEnvironment.insert("VELTRAKIN_UPDATE_CA", QString::fromStdString(ca));
        addedEnvironment.insert("VELTRAKIN_UPDATE_KEY",
                                QString::fromStdString(update::base64(key.publicKey())));
        addedEnvironment.insert("UPDATE_PROBE_OUT", QString::fromStdString(probeRecord()));
    }

    std::string probeRecord() const { return dir / "probe.txt"; }
    QString installedProgram() const {
        return QString::fromStdString((installDir / "Veltrakin").string());
    }

    update::TempDir dir{"tray-quit"};
    fs::path installDir = fs::path(dir.path()) / "Veltrakin";
    update::SigningKey key;
    std::string oldProgram;
    const std::string probe = update::readText(UPDATE_PROBE);
    const std::string archive = update::makeZip({{"veltrakin-build.txt", "16\n", 0644},
                                                 {"Veltrakin", probe, 0644},
                                                 {"data/app.so", "new lib", 0644},
                                                 {"data/notes.txt", "new", 0644}});
    std::optional<update::UpdateHostThread> host;
};

TEST_F(TrayQuitUpdateProgramTest, QuitFromTheTrayInstallsAReadyUpdateAndDoesNotRelaunch) {
    ASSERT_NO_FATAL_FAILURE(start({}, installedProgram()));
    ASSERT_TRUE(logHas("[bg] started minimized=false")) << logText();
    ASSERT_TRUE(logHas("[update] status -> ready")) << logText();
    EXPECT_NE(logText().find("[update] check: online=16 min=0 current=15 -> optional"),
              std::string::npos)
        << logText();
    EXPECT_EQ(digestOf(installDir / "Veltrakin"), oldProgram)
        << "nothing is installed before the quit";
    EXPECT_TRUE(anyProcessRuns(installDir / "Veltrakin")) << "the check below sees a program run";

    const MenuNode root = menu();
    ASSERT_EQ(root.children.size(), 4u);
    ASSERT_EQ(root.children[3].properties.value("label").toString(), "Quit");
    choose(root.children[3].id);
    ASSERT_TRUE(ended()) << logText();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(turnUntil([&] { return !watcher->registeredItems().contains(item); }))
        << "the tray item is gone";

    const std::string log = logText();
    EXPECT_NE(log.find("[bg] quit"), std::string::npos) << log;
    EXPECT_NE(log.find("[update] installed build 16"), std::string::npos) << log;
    EXPECT_EQ(log.find("installing ready update while hidden"), std::string::npos) << log;

    // Build 16 in place of the old one: the new program, runnable, the old
    // one aside until the next start cleans up; the data folder's other
    // files stay.
    EXPECT_EQ(digestOf(installDir / "Veltrakin"), update::sha256Hex(probe));
    EXPECT_TRUE((fs::status(installDir / "Veltrakin").permissions() & fs::perms::owner_exec) !=
                fs::perms::none);
    EXPECT_EQ(digestOf(installDir / "Veltrakin.veltrakin-old"), oldProgram);
    EXPECT_EQ(digestOf(installDir / "data/app.so"), update::sha256Hex("new lib"));
    EXPECT_EQ(readOrEmpty(installDir / "veltrakin-build.txt"), "16\n");
    EXPECT_TRUE(fs::is_directory(installDir / "data/engine_assets"));

    // A relaunch starts the new build before the old one ends, so by now the
    // probe has either written its record or still runs.
    EXPECT_FALSE(fs::exists(probeRecord())) << readOrEmpty(probeRecord());
    EXPECT_FALSE(anyProcessRuns(installDir / "Veltrakin")) << "the new build was started";
}

}  // namespace
}  // namespace veltrakin::desktop_background
