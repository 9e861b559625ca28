// The download and the announcement fetch over real TLS from a loopback
// server that cuts, stalls, lengthens and redirects its replies; the time
// limits on virtual time.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>

#include "app/desktop_update/update_controller.h"
#include "app/desktop_update/update_installer.h"
#include "app/diagnostics/diag_log.h"
#include "app/platform/update/linux/local_file_system.h"
#include "app/platform/update/qt_http_client.h"
#include "tls_update_server.h"
#include "update_test_support.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::desktop_update {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Route;

// Built once per process and never deleted, so every test in the binary shares one application;
// argc and argv are static because QCoreApplication needs them to stay valid for its whole life.
QCoreApplication& qtApp() {
    static int argc = 1;
    static char name[] = "download_over_tls_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// Before the members: the server and the client need the application object.
struct WithQtApp {
    WithQtApp() { qtApp(); }
};

class DownloadOverTlsTest : public ::testing::Test, private WithQtApp {
  protected:
    // Turns Qt's events and the loop's tasks until done (bounded in real time).
    bool pumpUntil(const std::function<bool()>& done) {
        // Gives up after 10 seconds of real time and returns false, so a hung transfer fails the
        // ASSERT instead of hanging the run; each pass gives Qt at most 5 ms for network events,
        // then drains the scheduler's ready tasks so continuations run too.
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > 10000) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            loop.runUntilIdle();
        }
        return true;
    }

    // The manifest's url, sha256 and size all come from the expected body, not from what the route
    // serves, so each download is judged against that body; it is signed with the fixture key and
    // read back for the server's host.
    UpdateManifest manifestFor(const std::string& path, const std::string& body) {
        const std::string text = nlohmann::json{
            {"build", 16},
            {"minBuild", 0},
            {"url", server.url(path)},
            {"sha256", testing::sha256Hex(body)},
            {"size", body.size()}}.dump();
        auto m = readSignedManifest(testing::envelope(text, key), key.publicKey(),
                                    UpdateHost::parse(server.hostAndPort()));
        EXPECT_TRUE(m);
        return *m;
    }

    // Turns the outcome into one comparable string: the UpdateException's code, "HttpException"
    // for any transport failure, the text of any other exception, or "none" when the future
    // succeeded.
    std::string codeOf(const engine::Future<void>& f) {
        try {
            f.value();
        } catch (const UpdateException& e) {
            return e.code();
        } catch (const HttpException&) {
            return "HttpException";
        } catch (const std::exception& e) {
            return e.what();
        }
        return "none";
    }

    engine::ManualScheduler loop;
    engine::ScopedScheduler scope{loop};
    testing::TlsUpdateServer server;
    testing::SigningKey key;
    testing::TempDir dir{"tls"};
    LocalFileSystem files;
    // Trusts the loopback server's authorities; AnUntrustedServerIsRefused uses a client built
    // without them.
    QtHttpClient client{server.authorities()};
};

TEST_F(DownloadOverTlsTest, BodiesAndStatuses) {
    const std::string body(300 * 1024 + 7, 'z');
    // The body is 307207 bytes: 307208 bytes exceeds the manifest's size (too_big); 307206 bytes
    // or one changed byte pass the size check but fail the hash; a body cut off mid-transfer
    // surfaces as a transport error, not as a checksum failure.
    struct {
        std::string label;
        Route route;
        std::string code;
    } const cases[] = {
        {"exact", {200, body}, "none"},
        {"one byte more", {200, body + "!"}, "too_big"},
        {"one byte less", {200, body.substr(1)}, "checksum"},
        {"same size, one byte changed", {200, "y" + body.substr(1)}, "checksum"},
        {"cut mid-body", {200, body, body.size(), body.size() / 2}, "HttpException"},
        {"404", {404, "missing"}, "http_404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case rebinds the same route and reuses the same target, so each one must leave
        // nothing behind that the next could mistake for its own result.
        server.route("/dl/a.zip", c.route);
        const std::string target = dir / "staging/16.zip";
        auto f = downloadVerified(files, client, manifestFor("/dl/a.zip", body), target);
        f.ignore();
        ASSERT_TRUE(pumpUntil([&] { return f.isReady(); }));
        EXPECT_EQ(codeOf(f), c.code);
        // A failed download leaves no file at the target; only success leaves one, holding exactly
        // the body.
        EXPECT_EQ(fs::exists(target), c.code == "none");
        if (c.code == "none") {
            EXPECT_EQ(testing::readText(target), body);
        }
    }
}

TEST_F(DownloadOverTlsTest, FiveRedirectsAreFollowedSixAreNot) {
    const std::string body = "archive";
    // The chain runs r0 to r{hops}: with 5, five 302s lead to the 200 and the download succeeds;
    // with 6, r5 is rebound from 200 to a redirect and the sixth hop is refused as an
    // HttpException.
    for (int hops : {5, 6}) {
        SCOPED_TRACE(hops);
        for (int i = 0; i < hops; ++i) {
            server.route("/dl/r" + std::to_string(i) + ".zip",
                         {302, "", std::nullopt, std::nullopt, std::nullopt,
                          server.url("/dl/r" + std::to_string(i + 1) + ".zip")});
        }
        server.route("/dl/r" + std::to_string(hops) + ".zip", {200, body});
        auto f = downloadVerified(files, client, manifestFor("/dl/r0.zip", body), dir / "16.zip");
        f.ignore();
        ASSERT_TRUE(pumpUntil([&] { return f.isReady(); }));
        EXPECT_EQ(codeOf(f), hops == 5 ? "none" : "HttpException");
    }
}

TEST_F(DownloadOverTlsTest, AnUntrustedServerIsRefused) {
    // Built with no extra authorities, so the loopback server's certificate is not trusted and the
    // handshake fails.
    QtHttpClient plain;
    server.route("/dl/a.zip", {200, "x"});
    auto f = downloadVerified(files, plain, manifestFor("/dl/a.zip", "x"), dir / "16.zip");
    f.ignore();
    ASSERT_TRUE(pumpUntil([&] { return f.isReady(); }));
    EXPECT_EQ(codeOf(f), "HttpException");
}

// minBuild 16 against the controller's build 15 makes the update required; the archive route
// delivers only half before stalling, so the download can end only through the time limit.
TEST_F(DownloadOverTlsTest, AStallPastTheLimitCancelsTheDownload) {
    app::DiagLog::enable(dir / "log/veltrakin.log");
    const std::string archive =
        testing::makeZip({{"veltrakin-build.txt", "16", 0644}, {"Veltrakin", "new", 0755}});
    const std::string text = nlohmann::json{
        {"build", 16},
        {"minBuild", 16},
        {"url", server.url("/dl/veltrakin-16.zip")},
        {"sha256", testing::sha256Hex(archive)},
        {"size", archive.size()}}.dump();
    server.route("/dl/veltrakin-linux.json", {200, testing::envelope(text, key)});
    server.route("/dl/veltrakin-16.zip",
                 {200, archive, std::nullopt, std::nullopt, archive.size() / 2});
    const std::string install = dir / "install";
    testing::writeTree(install, {{"Veltrakin", "old"}});
    // Left empty: the download fails before any relaunch would need it.
    auto launcher = std::shared_ptr<ProcessLauncher>();
    UpdatePorts ports{std::make_shared<LocalFileSystem>(),
                      std::make_shared<QtHttpClient>(server.authorities()), launcher,
                      UpdateHost::parse(server.hostAndPort()),
                      QUrl(QString::fromStdString(server.url("/dl/veltrakin-linux.json")))};
    UpdateController controller(install, key.publicKey(), dir / "staging", ports, 15);
    auto f = controller.check();
    // Two requests means the announcement and the archive have both been asked for.
    ASSERT_TRUE(pumpUntil(
        [&] { return server.requests() == 2 && controller.status() == UpdateStatus::required; }));
    // Let the first half arrive, then pass the limit on virtual time.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        loop.runUntilIdle();
    }
    // Moves virtual time 1201 seconds past the stall in one step, with no real waiting; the
    // stalled transfer would never finish on its own.
    loop.advance(1201s);
    ASSERT_TRUE(pumpUntil([&] { return f.isReady(); }));
    EXPECT_EQ(controller.status(), UpdateStatus::requiredFailed);
    // The cancelled download leaves no partial archive in staging, and the installed program is
    // still the old one.
    EXPECT_FALSE(fs::exists(dir / "staging/16.zip"));
    EXPECT_EQ(testing::readText(install + "/Veltrakin"), "old");
    app::DiagLog::resetForTesting();
}

}  // namespace
}  // namespace veltrakin::desktop_update
