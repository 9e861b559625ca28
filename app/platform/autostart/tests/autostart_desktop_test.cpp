// The autostart entry as the desktop sees it: desktop-file-validate accepts
// it, and gio launch starts the program it names with "--minimized", for a
// program folder whose name holds every character the quoting must guard.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <fstream>

#include "app/platform/autostart/xdg_autostart.h"
#include "app/platform/test/map_environment.h"
#include "autostart_fixture.h"
#include "temp_folder.h"

namespace veltrakin::platform {
namespace {

using veltrakin::testing::readFile;

struct ToolRun {
    int exitCode = -1;
    std::string output;
};

ToolRun run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll().toStdString()};
}

// A program at `program` that records the arguments it was started with
// into `record`, renaming the record into place once it is complete.
void writeProbe(const std::filesystem::path& program, const std::filesystem::path& record) {
    std::filesystem::create_directories(program.parent_path());
    {
        std::ofstream probe(program);
        probe << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" << record.string() << ".part'\n"
              << "mv '" << record.string() << ".part' '" << record.string() << "'\n";
    }
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

class AutostartDesktopTest : public testing::AutostartTest {
  protected:
    // Writes the entry for a program at `program` and gives its file.
    QString enableFor(const std::filesystem::path& program) {
        MapEnvironment environment{{"XDG_CONFIG_HOME", (root / "config").string()}};
        XdgAutostart autostart(environment);
        autostart.setup("Veltrakin", program.string(), {"--minimized"});
        engine::Future<bool> enable = autostart.enable();
        engine::Future<bool> enabled = autostart.isEnabled();
        loop.runUntilIdle();
        EXPECT_TRUE(enable.value());
        EXPECT_TRUE(enabled.value());
        return QString::fromStdString(autostart.entryFile()->string());
    }

    QTemporaryDir folder;
    const std::filesystem::path root = folder.path().toStdString();
};

TEST_F(AutostartDesktopTest, TheEntryValidatesForEveryCharacterTheQuotingGuards) {
    const QString entry =
        enableFor(root / "Ana Lopez \"Q\" back\\slash `tick` $HOME 100% %f" / "Veltrakin");
    const ToolRun validate = run("desktop-file-validate", {entry});
    EXPECT_EQ(validate.exitCode, 0) << validate.output;
    EXPECT_EQ(validate.output, "") << readFile(entry.toStdString());
}

// GLib (2.74) looks the program up before it expands "%%", so it refuses an
// entry whose program path holds a "%": that case is left to the validator.
TEST_F(AutostartDesktopTest, GioLaunchStartsTheProgramMinimized) {
    const std::filesystem::path program =
        root / "Ana Lopez \"Q\" back\\slash `tick` $HOME" / "Veltrakin";
    const std::filesystem::path record = root / "arguments.txt";
    writeProbe(program, record);
    const QString entry = enableFor(program);

    const ToolRun launch = run("gio", {"launch", entry});
    ASSERT_EQ(launch.exitCode, 0) << launch.output << readFile(entry.toStdString());
    // gio starts the program and returns without waiting for it.
    QDeadlineTimer limit(30000);
    while (!std::filesystem::exists(record) && !limit.hasExpired()) {
        QThread::msleep(20);
    }
    ASSERT_TRUE(std::filesystem::exists(record)) << "the program did not start";
    EXPECT_EQ(readFile(record), program.string() + "\n--minimized\n");
}

}  // namespace
}  // namespace veltrakin::platform
