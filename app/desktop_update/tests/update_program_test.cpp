// The built program, copied into an install folder of its own and pointed
// at a loopback update host, finds an optional build 16, stages it and shows
// it as ready; the user closes the main window, the exit hook installs the
// build and the program ends with 0; the next start runs the new program.
// The new "Veltrakin" is the relaunch probe (zipped without its run bit),
// which writes its working folder and arguments.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "screen_session.h"
#include "tls_update_server.h"
#include "update_test_support.h"

namespace veltrakin::desktop_update {
namespace {

namespace fs = std::filesystem;
using screen_testing::ScreenOptions;
using screen_testing::ScreenSession;

// The update host on a thread of its own, so it answers while the test
// waits for the program. Its routes are made once it listens, from its
// address.
using RoutesFor = std::function<std::map<std::string, testing::Route>(const std::string&)>;

class UpdateHostThread {
  public:
    explicit UpdateHostThread(RoutesFor routesFor) {
        thread_.reset(QThread::create([this, routesFor = std::move(routesFor)] {
            testing::TlsUpdateServer server;
            for (const auto& [path, route] : routesFor(server.hostAndPort())) {
                server.route(path, route);
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                hostAndPort_ = server.hostAndPort();
                certificatePem_ = server.certificatePem().toStdString();
            }
            ready_.notify_all();
            QEventLoop loop;
            loop.exec();
        }));
        thread_->start();
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !hostAndPort_.empty(); });
    }
    ~UpdateHostThread() {
        thread_->quit();
        thread_->wait();
    }

    // Set before the constructor returns, unchanged after.
    const std::string& hostAndPort() const { return hostAndPort_; }
    const std::string& certificatePem() const { return certificatePem_; }

  private:
    std::unique_ptr<QThread> thread_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::string hostAndPort_;
    std::string certificatePem_;
};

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

class UpdateProgramTest : public ::testing::Test {
  protected:
    // The build's program and its data folder, copied as an installed copy.
    void install() {
        fs::create_directories(installDir);
        fs::copy_file(VELTRAKIN_PROGRAM, installDir / "Veltrakin");
        fs::copy(fs::path(VELTRAKIN_PROGRAM).parent_path() / "data", installDir / "data",
                 fs::copy_options::recursive);
        oldProgram = digestOf(installDir / "Veltrakin");
    }

    std::string announcementFor(const std::string& hostAndPort, const std::string& archive) {
        const std::string text = nlohmann::json{
            {"build", 16},
            {"minBuild", 0},
            {"url", "https://" + hostAndPort + "/dl/veltrakin-16.zip"},
            {"sha256", testing::sha256Hex(archive)},
            {"size", archive.size()}}.dump();
        return testing::envelope(text, key);
    }

    testing::TempDir dir{"program"};
    fs::path installDir = fs::path(dir.path()) / "Veltrakin";
    testing::SigningKey key;
    std::string oldProgram;
};

TEST_F(UpdateProgramTest, AReadyUpdateInstallsOnExitAndTheNextStartRunsIt) {
    install();
    const std::string probe = testing::readText(UPDATE_PROBE);
    const std::string archive = testing::makeZip({{"veltrakin-build.txt", "16\n", 0644},
                                                  {"Veltrakin", probe, 0644},
                                                  {"data/app.so", "new lib", 0644},
                                                  {"data/notes.txt", "new", 0644}});

    UpdateHostThread host([&](const std::string& hostAndPort) {
        return std::map<std::string, testing::Route>{
            {"/dl/veltrakin-linux.json", {200, announcementFor(hostAndPort, archive)}},
            {"/dl/veltrakin-16.zip", {200, archive}}};
    });
    const std::string ca = dir / "update-ca.pem";
    testing::writeText(ca, host.certificatePem());

    ScreenOptions options;
    options.localBackend = true;
    options.program = QString::fromStdString((installDir / "Veltrakin").string());
    options.environment.insert("LD_LIBRARY_PATH",
                               fs::path(VELTRAKIN_PROGRAM).parent_path().c_str());
    options.environment.insert("VELTRAKIN_UPDATE_HOST", QString::fromStdString(host.hostAndPort()));
    options.environment.insert("VELTRAKIN_UPDATE_CA", QString::fromStdString(ca));
    options.environment.insert("VELTRAKIN_UPDATE_KEY",
                               QString::fromStdString(testing::base64(key.publicKey())));
    ScreenSession session(options);
    ASSERT_TRUE(session.start()) << session.error().toStdString();
    const auto window = session.waitForWindow();
    ASSERT_TRUE(window) << session.error().toStdString();

    const fs::path log =
        fs::path(session.homePath().toStdString()) / "local/Veltrakin/logs/veltrakin.log";
    const auto logHas = [&log](const std::string& text) {
        return readOrEmpty(log).find(text) != std::string::npos;
    };
    ASSERT_TRUE(waitFor([&] { return logHas("[update] status -> ready"); }))
        << readOrEmpty(log) << session.programOutput().toStdString();
    EXPECT_TRUE(logHas("[update] check: online=16 min=0 current=15 -> optional"));
    EXPECT_EQ(digestOf(installDir / "Veltrakin"), oldProgram)
        << "nothing is installed before the exit";
    // For a person to look at: the window with the ready banner.
    screen_testing::saveScreenshot(session.grab(*window), "update_program_ready");

    // The screen has no system tray, so background mode gives up closing to
    // the tray; from then on a close request ends the program through the
    // exit hook. Before that, it would only hide the window.
    ASSERT_TRUE(waitFor([&] { return logHas("[bg] tray unavailable"); })) << readOrEmpty(log);
    ASSERT_TRUE(session.requestClose());
    EXPECT_EQ(session.waitForExit(std::chrono::seconds(60)), 0)
        << session.programOutput().toStdString();
    EXPECT_TRUE(logHas("[update] installed build 16")) << readOrEmpty(log);

    // The new program in place, runnable; the old one aside until the next
    // start cleans up; files the archive does not hold stay.
    EXPECT_EQ(digestOf(installDir / "Veltrakin"), testing::sha256Hex(probe));
    EXPECT_TRUE((fs::status(installDir / "Veltrakin").permissions() & fs::perms::owner_exec) !=
                fs::perms::none);
    EXPECT_EQ(digestOf(installDir / "Veltrakin.veltrakin-old"), oldProgram);
    EXPECT_EQ(digestOf(installDir / "data/app.so"), testing::sha256Hex("new lib"));
    EXPECT_EQ(readOrEmpty(installDir / "veltrakin-build.txt"), "16\n");
    EXPECT_TRUE(fs::is_directory(installDir / "data/engine_assets"));

    // The next start, as a person starts it again.
    QProcess next;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("UPDATE_PROBE_OUT", QString::fromStdString(dir / "probe.txt"));
    next.setProcessEnvironment(environment);
    next.setWorkingDirectory(QString::fromStdString(dir.path()));
    next.start(QString::fromStdString((installDir / "Veltrakin").string()), {});
    ASSERT_TRUE(next.waitForFinished(60000));
    EXPECT_EQ(next.exitCode(), 0);
    EXPECT_EQ(readOrEmpty(dir / "probe.txt"), "cwd=" + dir.path() + "\n");
}

}  // namespace
}  // namespace veltrakin::desktop_update
