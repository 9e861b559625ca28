// The built program, copied into an install folder of its own and pointed
// at a loopback update host, installs build 16 on each of its three roads:
// a build staged by an earlier run at start, before anything else starts; a
// ready optional build when the main window closes; and a required build
// behind the blocking screen, which also covers a picker open when it came. The new "Veltrakin" is
// the relaunch probe (zipped without its run bit), which writes its working folder and arguments,
// so a relaunch shows as the probe's record. A build 16 whose program is this
// build, reporting 15, is installed once and then refused. A required build
// stopped by a full disk (a preloaded library) stays required at the next
// start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <QDeadlineTimer>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/desktop_update/update_installer.h"
#include "app/platform/update/linux/local_file_system.h"
#include "update_host_thread.h"
#include "update_test_support.h"
#include "veltrakin/engine/async/manual_scheduler.h"
#include "window_marks.h"

namespace veltrakin::desktop_update {
namespace {

namespace fs = std::filesystem;
using screen_testing::countNear;
using screen_testing::kAccent;
using screen_testing::kBackground;
using screen_testing::kSurface;
using screen_testing::ScreenOptions;
using screen_testing::ScreenSession;
using testing::RoutesFor;
using testing::UpdateHostThread;

// Waits for a positive sign, looking again every 100 ms, for at most a minute.
bool waitFor(const std::function<bool()>& done) {
    QDeadlineTimer limit(60000);
    while (!done() && !limit.hasExpired()) {
        QThread::msleep(100);
    }
    return done();
}

// A file's SHA-256, to compare programs without printing them.
std::string digestOf(const fs::path& path) {
    return fs::exists(path) ? testing::sha256Hex(testing::readText(path.string())) : "missing";
}

std::string readOrEmpty(const fs::path& path) {
    return fs::exists(path) ? testing::readText(path.string()) : std::string();
}

std::size_t occurrences(const std::string& text, const std::string& line) {
    std::size_t n = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++n;
    }
    return n;
}

// The processes that run the program file at `program`: a relaunched
// program, which the session did not start itself.
std::vector<pid_t> processesOf(const fs::path& program) {
    const fs::path wanted = fs::weakly_canonical(program);
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        std::error_code error;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
        if (!error && exe == wanted) {
            found.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return found;
}

// Ends the processes that run `program`, by their ids, and waits until they
// are gone.
void endProcessesOf(const fs::path& program) {
    for (const pid_t pid : processesOf(program)) {
        ::kill(pid, SIGTERM);
    }
    QDeadlineTimer limit(10000);
    while (!processesOf(program).empty() && !limit.hasExpired()) {
        QThread::msleep(100);
    }
    for (const pid_t pid : processesOf(program)) {
        ::kill(pid, SIGKILL);
    }
}

// The program's log in the session's per-user folder, read afresh each time.
class ProgramLog {
  public:
    explicit ProgramLog(const ScreenSession& session)
        : path_(fs::path(session.homePath().toStdString()) / "local/Veltrakin/logs/veltrakin.log") {
    }

    std::string text() const { return readOrEmpty(path_); }
    bool has(const std::string& line) const { return text().find(line) != std::string::npos; }

  private:
    fs::path path_;
};

class UpdateProgramTest : public ::testing::Test {
  protected:
    // The build's program and its data folder, copied as an installed copy.
    void SetUp() override {
        fs::create_directories(installDir);
        fs::copy_file(VELTRAKIN_PROGRAM, installDir / "Veltrakin");
        fs::copy(fs::path(VELTRAKIN_PROGRAM).parent_path() / "data", installDir / "data",
                 fs::copy_options::recursive);
        oldProgram = digestOf(installDir / "Veltrakin");
    }

    std::string announcementFor(const std::string& hostAndPort, int minBuild = 0) {
        const std::string text = nlohmann::json{
            {"build", 16},
            {"minBuild", minBuild},
            {"url", "https://" + hostAndPort + "/dl/veltrakin-16.zip"},
            {"sha256", testing::sha256Hex(archive)},
            {"size", archive.size()}}.dump();
        return testing::envelope(text, key);
    }

    // The update host's routes: build 16's announcement, `minBuild` the
    // least build it lets run, and `zip` the answer for its archive.
    RoutesFor routes(int minBuild, const testing::Route& zip) {
        return [this, minBuild, zip](const std::string& hostAndPort) {
            return std::map<std::string, testing::Route>{
                {"/dl/veltrakin-linux.json", {200, announcementFor(hostAndPort, minBuild)}},
                {"/dl/veltrakin-16.zip", zip}};
        };
    }

    // The program from the install folder on a screen of its own, pointed at
    // the host, with the local back end; a relaunched probe writes its record.
    ScreenOptions optionsFor(const UpdateHostThread& host) {
        const std::string ca = dir / "update-ca.pem";
        testing::writeText(ca, host.certificatePem());
        ScreenOptions options;
        options.localBackend = true;
        options.program = QString::fromStdString((installDir / "Veltrakin").string());
        options.environment.insert("LD_LIBRARY_PATH",
                                   fs::path(VELTRAKIN_PROGRAM).parent_path().c_str());
        options.environment.insert("VELTRAKIN_UPDATE_HOST",
                                   QString::fromStdString(host.hostAndPort()));
        options.environment.insert("VELTRAKIN_UPDATE_CA", QString::fromStdString(ca));
        options.environment.insert("VELTRAKIN_UPDATE_KEY",
                                   QString::fromStdString(testing::base64(key.publicKey())));
        options.environment.insert("UPDATE_PROBE_OUT", QString::fromStdString(probeRecord()));
        return options;
    }

    static fs::path stagingOf(const ScreenSession& session) {
        return fs::path(session.homePath().toStdString()) / "local/Veltrakin/updates";
    }
    std::string probeRecord() const { return dir / "probe.txt"; }

    // Build 16 in place of the old one: the new program, runnable, the old
    // one aside until the next start cleans up; files the archive does not
    // hold stay.
    void expectBuild16Installed() {
        EXPECT_EQ(digestOf(installDir / "Veltrakin"), testing::sha256Hex(probe));
        EXPECT_TRUE((fs::status(installDir / "Veltrakin").permissions() & fs::perms::owner_exec) !=
                    fs::perms::none);
        EXPECT_EQ(digestOf(installDir / "Veltrakin.veltrakin-old"), oldProgram);
        EXPECT_EQ(digestOf(installDir / "data/app.so"), testing::sha256Hex("new lib"));
        EXPECT_EQ(readOrEmpty(installDir / "veltrakin-build.txt"), "16\n");
        EXPECT_TRUE(fs::is_directory(installDir / "data/engine_assets"));
    }

    // The new build started again from the install folder, without arguments.
    void expectRelaunchedFromTheInstallFolder() {
        ASSERT_TRUE(waitFor([&] { return fs::exists(probeRecord()); }))
            << "the new build was started" << log->text();
        EXPECT_EQ(readOrEmpty(probeRecord()), "cwd=" + installDir.string() + "\n");
    }

    // The host serving `routes`, and the program from the install folder on
    // a screen, pointed at it; the program is not started yet.
    void serve(RoutesFor routes) {
        host.emplace(std::move(routes));
        session.emplace(optionsFor(*host));
        log.emplace(*session);
    }
    // serve(), then the program started until its window shows and its log
    // reports `line`.
    void startUntilTheLogHas(RoutesFor routes, const std::string& line) {
        serve(std::move(routes));
        const auto shown = session->startAndWaitForWindow();
        ASSERT_TRUE(shown) << session->error().toStdString();
        window = *shown;
        ASSERT_TRUE(waitFor([&] { return log->has(line); }))
            << log->text() << session->programOutput().toStdString();
    }

    testing::TempDir dir{"program"};
    fs::path installDir = fs::path(dir.path()) / "Veltrakin";
    testing::SigningKey key;
    std::string oldProgram;
    const std::string probe = testing::readText(UPDATE_PROBE);
    // Build 16 as the host serves it; a test may serve another.
    std::string archive = testing::makeZip({{"veltrakin-build.txt", "16\n", 0644},
                                            {"Veltrakin", probe, 0644},
                                            {"data/app.so", "new lib", 0644},
                                            {"data/notes.txt", "new", 0644}});
    // Set by serve(); the session ends before the host.
    std::optional<UpdateHostThread> host;
    std::optional<ScreenSession> session;
    std::optional<ProgramLog> log;
    // The window's client area on the screen, once startUntilTheLogHas() saw it.
    QRect window;

    // The banner's "Restart" and the window manager's close request, one
    // right after the other, with a build large enough that its install takes
    // many turns of the loop.
    void restartAndCloseAtOnce(bool restartFirst);
};

// The middle of the ready banner's filled button: the accent at the right
// of the window's lowest 80 pixels (the banner's icon sits at its left).
std::optional<QPoint> bannerButton(const QImage& window) {
    const QRect band(window.width() / 2, window.height() - 80, window.width() / 2, 80);
    QRect found;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            if (countNear(window, QRect(x, y, 1, 1), kAccent, 8) == 1) {
                found = found.united(QRect(x, y, 1, 1));
            }
        }
    }
    if (found.width() < 40 || found.height() < 20) {
        return std::nullopt;
    }
    return found.center();
}

void UpdateProgramTest::restartAndCloseAtOnce(bool restartFirst) {
    constexpr std::size_t kBigFile = 64u << 20;
    archive = testing::makeZip({{"veltrakin-build.txt", "16\n", 0644},
                                {"Veltrakin", probe, 0644},
                                {"data/app.so", "new lib", 0644},
                                {"data/notes.txt", "new", 0644},
                                {"data/big.bin", std::string(kBigFile, '\0'), 0644}});
    ASSERT_NO_FATAL_FAILURE(
        startUntilTheLogHas(routes(0, {200, archive}), "[update] status -> ready"));
    // Without a tray the close request ends the program through the exit hook.
    ASSERT_TRUE(waitFor([&] { return log->has("[bg] tray unavailable"); })) << log->text();
    const QImage ready =
        session->grabUntil(window, [](const QImage& w) { return bannerButton(w).has_value(); });
    const auto restart = bannerButton(ready);
    ASSERT_TRUE(restart) << "the ready banner shows its button";

    if (restartFirst) {
        ASSERT_TRUE(session->click(window.topLeft() + *restart));
        ASSERT_TRUE(session->requestClose());
    } else {
        ASSERT_TRUE(session->requestClose());
        // The window may be gone by then.
        session->click(window.topLeft() + *restart);
    }
    EXPECT_EQ(session->waitForExit(std::chrono::seconds(60)), 0)
        << log->text() << session->programOutput().toStdString();

    const std::string text = log->text();
    const std::string installed = "[update] installed build 16";
    const auto first = text.find(installed);
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(installed, first + 1), std::string::npos) << "one install" << text;
    expectBuild16Installed();
    EXPECT_EQ(fs::file_size(installDir / "data/big.bin"), kBigFile);
    if (restartFirst) {
        expectRelaunchedFromTheInstallFolder();
    } else {
        EXPECT_FALSE(fs::exists(probeRecord())) << "an install on exit does not relaunch";
    }
}

TEST_F(UpdateProgramTest, RestartThenAtOnceTheCloseRequestInstallsOnceAndRelaunches) {
    restartAndCloseAtOnce(true);
}

TEST_F(UpdateProgramTest, TheCloseRequestThenAtOnceRestartInstallsOnceWithoutRelaunch) {
    restartAndCloseAtOnce(false);
}

TEST_F(UpdateProgramTest, AReadyUpdateInstallsOnExitAndTheNextStartRunsIt) {
    ASSERT_NO_FATAL_FAILURE(
        startUntilTheLogHas(routes(0, {200, archive}), "[update] status -> ready"));
    EXPECT_TRUE(log->has("[update] check: online=16 min=0 current=15 -> optional"));
    EXPECT_EQ(digestOf(installDir / "Veltrakin"), oldProgram)
        << "nothing is installed before the exit";
    // For a person to look at: the window with the ready banner, once drawn.
    const QImage ready =
        session->grabUntil(window, [](const QImage& w) { return bannerButton(w).has_value(); });
    EXPECT_TRUE(bannerButton(ready)) << "the ready banner is drawn";
    screen_testing::saveScreenshot(ready, "update_program_ready");

    // The screen has no system tray, so background mode gives up closing to
    // the tray; from then on a close request ends the program through the
    // exit hook. Before that, it would only hide the window.
    ASSERT_TRUE(waitFor([&] { return log->has("[bg] tray unavailable"); })) << log->text();
    ASSERT_TRUE(session->requestClose());
    EXPECT_EQ(session->waitForExit(std::chrono::seconds(60)), 0)
        << session->programOutput().toStdString();
    EXPECT_TRUE(log->has("[update] installed build 16")) << log->text();
    expectBuild16Installed();
    EXPECT_FALSE(fs::exists(probeRecord())) << "an install on exit does not relaunch";

    // The next start, as a person starts it again.
    QProcess next;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("UPDATE_PROBE_OUT", QString::fromStdString(probeRecord()));
    next.setProcessEnvironment(environment);
    next.setWorkingDirectory(QString::fromStdString(dir.path()));
    next.start(QString::fromStdString((installDir / "Veltrakin").string()), {});
    ASSERT_TRUE(next.waitForFinished(60000));
    EXPECT_EQ(next.exitCode(), 0);
    EXPECT_EQ(readOrEmpty(probeRecord()), "cwd=" + dir.path() + "\n");
}

// An earlier run downloaded and staged build 16 and ended without installing
// it (the exit limit, a crash). This start installs it before any other
// service and relaunches the new build without arguments, from the install
// folder; no check runs and no window opens.
TEST_F(UpdateProgramTest, AStagedBuildInstallsAtStartAndTheProgramRelaunchesIntoIt) {
    serve(routes(0, {200, archive}));
    {
        // Staged as the program stages it, into its own staging folder.
        engine::ManualScheduler loop;
        engine::ScopedScheduler scope{loop};
        LocalFileSystem files;
        fs::create_directories(stagingOf(*session));
        const std::string zip = stagingOf(*session) / "16.zip";
        testing::writeText(zip, archive);
        auto staged = stageZip(files, zip, 16, stagingOf(*session).string());
        staged.ignore();
        loop.runUntilIdle();
        ASSERT_TRUE(staged.succeeded());
        fs::remove(zip);
    }
    ASSERT_TRUE(session->start()) << session->error().toStdString();

    EXPECT_EQ(session->waitForExit(std::chrono::seconds(60)), 0)
        << session->programOutput().toStdString();
    EXPECT_TRUE(log->has("[update] installed build 16")) << log->text();
    EXPECT_FALSE(log->has("[update] check:")) << log->text();
    expectBuild16Installed();
    expectRelaunchedFromTheInstallFolder();
}

// A release built wrongly: its marker names build 16, its program is this
// build, which reports 15. Required, it is installed and relaunched; the
// relaunched program finds build 16 installed but running as 15, refuses it
// and blocks the window without fetching it again, where it used to
// download, install and relaunch for ever. The run is over once the
// relaunched program's check has ended (or it fetched the archive again).
TEST_F(UpdateProgramTest, ABuildThatReportsALowerOneIsInstalledOnceThenRefused) {
    archive = testing::makeZip({{"veltrakin-build.txt", "16\n", 0644},
                                {"Veltrakin", testing::readText(VELTRAKIN_PROGRAM), 0755}});
    const std::string zipPath = "/dl/veltrakin-16.zip";
    serve(routes(16, {200, archive}));
    ASSERT_TRUE(session->start()) << session->error().toStdString();
    EXPECT_EQ(session->waitForExit(std::chrono::seconds(60)), 0)
        << log->text() << session->programOutput().toStdString();
    ASSERT_TRUE(log->has("[update] installed build 16")) << log->text();

    const bool settled = waitFor([&] {
        return log->has("[update] status -> requiredFailed") || host->requestsFor(zipPath) > 1;
    });
    const std::string text = log->text();
    // Whatever runs the installed program now is the test's to end.
    host->route(zipPath, {404, "gone"});
    endProcessesOf(installDir / "Veltrakin");
    ASSERT_TRUE(settled) << text;
    EXPECT_EQ(host->requestsFor(zipPath), 1) << "one download" << text;
    EXPECT_EQ(occurrences(text, "[update] installed build 16"), 1u) << text;
    EXPECT_EQ(occurrences(text, "[app] start build=15"), 2u) << "one relaunch" << text;
    EXPECT_EQ(occurrences(text, "[update] build 16 installed but reports build 15"), 1u) << text;
    EXPECT_EQ(occurrences(text, "[update] check: online=16 min=16 current=15 -> required"), 2u)
        << "the relaunched program checks" << text;
}

// The blocking screen: everything but the screen's background and its
// controls hidden (no app bar at the top), and the accent of its icon and
// the filled "Retry" button.
bool showsRequiredFailed(const QImage& window) {
    return window.pixel(window.width() / 2, 2) == kBackground &&
           window.pixel(4, window.height() - 4) == kBackground &&
           countNear(window, window.rect(), kAccent, 8) >= 1000;
}

// The middle of the filled "Retry" button: the lowest accent on the screen
// is the bottom edge of the two buttons side by side; half a button higher,
// the first accent from the left is the pill's left end.
std::optional<QPoint> retryButton(const QImage& window) {
    constexpr int kButtonHeight = 36;
    for (int y = window.height() - 1; y >= kButtonHeight; --y) {
        if (countNear(window, QRect(0, y, window.width(), 1), kAccent, 8) == 0) {
            continue;
        }
        const int middle = y - kButtonHeight / 2;
        for (int x = 0; x < window.width(); ++x) {
            if (countNear(window, QRect(x, middle, 1, 1), kAccent, 8) == 1) {
                return QPoint(x + 12, middle);
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// Build 15 is below the announced minimum. The first download fails: the
// blocking screen offers "Retry" and the download page. "Retry" with the
// archive back on the host fetches, installs and relaunches the new build
// without arguments.
TEST_F(UpdateProgramTest, ARequiredUpdateBlocksTheWindowThenInstallsAndRelaunches) {
    ASSERT_NO_FATAL_FAILURE(
        startUntilTheLogHas(routes(16, {404, "gone"}), "[update] status -> requiredFailed"));
    EXPECT_TRUE(log->has("[update] check: online=16 min=16 current=15 -> required"));
    EXPECT_TRUE(log->has("[update] status -> required\n")) << log->text();
    EXPECT_TRUE(log->has("[update] check failed: UpdateException(http_404)")) << log->text();

    const QImage blocked = session->grabUntil(window, showsRequiredFailed);
    screen_testing::saveScreenshot(blocked, "update_program_required_failed");
    ASSERT_TRUE(showsRequiredFailed(blocked))
        << "top " << std::hex << blocked.pixel(blocked.width() / 2, 2) << ", accent " << std::dec
        << countNear(blocked, blocked.rect(), kAccent, 8);
    EXPECT_NE(blocked.pixel(blocked.width() / 2, 2), kSurface) << "the app bar is covered";
    const auto retry = retryButton(blocked);
    ASSERT_TRUE(retry);
    EXPECT_EQ(digestOf(installDir / "Veltrakin"), oldProgram);

    host->route("/dl/veltrakin-16.zip", {200, archive});
    ASSERT_TRUE(session->click(window.topLeft() + *retry));
    EXPECT_EQ(session->waitForExit(std::chrono::seconds(60)), 0)
        << log->text() << session->programOutput().toStdString();
    EXPECT_TRUE(log->has("[update] installed build 16")) << log->text();
    const std::string text = log->text();
    const std::string required = "[update] status -> required\n";
    const auto second = text.find(required, text.find(required) + 1);
    EXPECT_NE(second, std::string::npos) << "\"Retry\" blocks again while it fetches" << text;
    expectBuild16Installed();
    expectRelaunchedFromTheInstallFolder();
}

// A disk with room for small files but not for build 16's: the first run's
// required install is stopped by the full disk and rolled back whole. The
// next start, the disk still full, cannot install the staged build either,
// and the announcement still demands it: the window stays blocked (the
// program asks the host again), not usable under a banner. With room on
// the disk, "Retry" installs the staged build and relaunches.
TEST_F(UpdateProgramTest, ARequiredBuildStoppedByAFullDiskStaysRequiredAtTheNextStart) {
    const std::string announcementPath = "/dl/veltrakin-linux.json";
    const std::string zipPath = "/dl/veltrakin-16.zip";
    const std::string full = dir / "disk-full";
    testing::writeText(full, "");
    host.emplace(routes(16, {200, archive}));
    ScreenOptions options = optionsFor(*host);
    options.environment.insert("LD_PRELOAD", FULL_DISK_PRELOAD);
    options.environment.insert("VELTRAKIN_FULL_DIR", QString::fromStdString(installDir.string()));
    options.environment.insert("VELTRAKIN_FULL_FLAG", QString::fromStdString(full));
    session.emplace(options);
    log.emplace(*session);

    // The first run, off screen, with the same per-user folders.
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : options.environment.keys()) {
            environment.insert(name, options.environment.value(name));
        }
        const QString home = session->homePath();
        environment.insert("HOME", home);
        environment.insert("XDG_CONFIG_HOME", home + "/config");
        environment.insert("XDG_DATA_HOME", home + "/data");
        environment.insert("XDG_CACHE_HOME", home + "/cache");
        environment.insert("LOCALAPPDATA", home + "/local");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/veltrakin-no-bus");
        QProcess first;
        first.setProcessEnvironment(environment);
        first.setProcessChannelMode(QProcess::MergedChannels);
        first.setStandardOutputFile(QString::fromStdString(dir / "first-run.txt"));
        first.start(QString::fromStdString((installDir / "Veltrakin").string()), {});
        ASSERT_TRUE(first.waitForStarted());
        const bool stopped = waitFor([&] { return log->has("[update] status -> requiredFailed"); });
        first.terminate();
        if (!first.waitForFinished(10000)) {
            first.kill();
            first.waitForFinished(10000);
        }
        ASSERT_TRUE(stopped) << log->text() << readOrEmpty(dir / "first-run.txt");
    }
    EXPECT_TRUE(
        log->has("the install of build 16 stopped on: cannot write " + (installDir / "").string()))
        << log->text();
    EXPECT_TRUE(log->has(": No space left on device\n")) << log->text();
    EXPECT_EQ(digestOf(installDir / "Veltrakin"), oldProgram) << "rolled back";
    for (const auto& entry : fs::recursive_directory_iterator(installDir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".veltrakin-"), std::string::npos) << entry.path();
    }
    ASSERT_EQ(host->requestsFor(zipPath), 1);
    const std::size_t firstRun = log->text().size();
    const int announcements = host->requestsFor(announcementPath);

    // The next start, the disk still full.
    const auto shown = session->startAndWaitForWindow();
    ASSERT_TRUE(shown) << session->error().toStdString();
    window = *shown;
    const auto nextRun = [&] { return log->text().substr(firstRun); };
    ASSERT_TRUE(waitFor([&] {
        return nextRun().find("[update] status -> requiredFailed") != std::string::npos;
    })) << nextRun()
        << session->programOutput().toStdString();
    EXPECT_NE(nextRun().find("[update] install of build 16 failed: UpdateException(apply_failed)"),
              std::string::npos)
        << nextRun();
    EXPECT_NE(nextRun().find("[update] check: online=16 min=16 current=15 -> required"),
              std::string::npos)
        << nextRun();
    EXPECT_EQ(host->requestsFor(announcementPath), announcements + 1);
    const QImage blocked = session->grabUntil(window, showsRequiredFailed);
    screen_testing::saveScreenshot(blocked, "update_program_required_after_full_disk");
    ASSERT_TRUE(showsRequiredFailed(blocked)) << "the blocking screen, not the banner";
    const auto retry = retryButton(blocked);
    ASSERT_TRUE(retry);

    // Room on the disk again.
    fs::remove(full);
    ASSERT_TRUE(session->click(window.topLeft() + *retry));
    EXPECT_EQ(session->waitForExit(std::chrono::seconds(60)), 0)
        << nextRun() << session->programOutput().toStdString();
    EXPECT_NE(nextRun().find("[update] installed build 16"), std::string::npos) << nextRun();
    EXPECT_EQ(host->requestsFor(zipPath), 1) << "the staged build is installed, not fetched again";
    expectBuild16Installed();
    expectRelaunchedFromTheInstallFolder();
}

// The window shows the app bar across its top.
bool showsAppBar(const QImage& window) {
    return window.pixel(window.width() / 2, 2) == kSurface;
}

// Low on the page, where a picker sheet opens.
bool showsSheet(const QImage& window) {
    return window.pixel(window.width() / 2, window.height() - 100) == kSurface;
}

// The middle of the outlined "Download" button, right of "Retry": the
// rightmost accent half a button above the lowest accent on the screen is
// the pill's right end.
std::optional<QPoint> downloadButton(const QImage& window) {
    const auto retry = retryButton(window);
    if (!retry) {
        return std::nullopt;
    }
    for (int x = window.width() - 1; x > retry->x(); --x) {
        if (countNear(window, QRect(x, retry->y(), 1, 1), kAccent, 8) == 1) {
            return QPoint(x - 12, retry->y());
        }
    }
    return std::nullopt;
}

// The language picker is open when the announcement demands build 16, and
// the download fails. The blocking screen shows over the whole window, the
// picker closed; a click where "Deutsch" was changes nothing: the screen
// stays English and no language is stored. The click on "Download" after it
// (the browser opens the manual download page) shows that the program has
// taken both clicks.
TEST_F(UpdateProgramTest, ARequiredUpdateArrivingUnderAnOpenPickerBlocksItToo) {
    host.emplace([this](const std::string& hostAndPort) {
        testing::Route announcement{200, announcementFor(hostAndPort, 16)};
        announcement.held = true;
        return std::map<std::string, testing::Route>{{"/dl/veltrakin-linux.json", announcement},
                                                     {"/dl/veltrakin-16.zip", {404, "gone"}}};
    });
    ScreenOptions options = optionsFor(*host);
    const std::string browsed = dir / "browsed.txt";
    options.browserScript = QString::fromStdString("echo \"$1\" >> '" + browsed + "'");
    session.emplace(options);
    log.emplace(*session);
    const auto shown = session->startAndWaitForWindow();
    ASSERT_TRUE(shown) << session->error().toStdString();
    window = *shown;
    ASSERT_TRUE(showsAppBar(session->grabUntil(window, showsAppBar)));

    // The language button: the bar's second action, its 48 px end 14 px from
    // the right edge (the gaps around the empty requests and account places).
    ASSERT_TRUE(session->click(window.topLeft() + QPoint(window.width() - 14 - 24, 28)));
    const QImage picker = session->grabUntil(window, showsSheet);
    screen_testing::saveScreenshot(picker, "update_program_picker_before_required");
    ASSERT_TRUE(showsSheet(picker)) << "the language picker opens";
    EXPECT_FALSE(log->has("[update] check:")) << "the announcement is held" << log->text();

    host->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return log->has("[update] status -> requiredFailed"); }))
        << log->text();
    EXPECT_TRUE(log->has("[update] check: online=16 min=16 current=15 -> required"));
    const QImage blocked = session->grabUntil(window, showsRequiredFailed);
    screen_testing::saveScreenshot(blocked, "update_program_required_over_picker");
    EXPECT_TRUE(showsRequiredFailed(blocked)) << "no sheet and no dim over the screen";

    // "Deutsch", the picker's fourth row of 56 px above an 8 px gap and "Español".
    ASSERT_TRUE(session->click(window.topLeft() +
                               QPoint(window.width() / 2, window.height() - 8 - 56 - 28)));
    const auto download = downloadButton(session->grabUntil(window, showsRequiredFailed));
    ASSERT_TRUE(download);
    ASSERT_TRUE(session->click(window.topLeft() + *download));
    EXPECT_TRUE(waitFor([&] { return !readOrEmpty(browsed).empty(); }))
        << "\"Download\" opens the browser";
    EXPECT_TRUE(session->grab(window) == blocked) << "the screen stays as it was, in English";
    const fs::path preferences =
        fs::path(session->homePath().toStdString()) / "config/Dorkaleth/Veltrakin.conf";
    EXPECT_EQ(readOrEmpty(preferences).find("ui_locale"), std::string::npos)
        << readOrEmpty(preferences);
    EXPECT_TRUE(session->running());
}

}  // namespace
}  // namespace veltrakin::desktop_update
