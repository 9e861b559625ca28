// crew-probe against the local back end whose clock has run ahead of the
// player's: the ID token the program holds is still fresh by its own clock
// but expired by the back end's. A write goes again with a fresh token and
// succeeds; a callable fails once and the player's next press succeeds; the
// board's listener shows what both did.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backend_process.h"
#include "qt_loop.h"
#include "temp_folder.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using veltrakin::testing::BackendOptions;
using veltrakin::testing::BackendProcess;

// The probe as a child process: commands in, JSON lines out.
class CrewProbe {
  public:
    CrewProbe(const BackendProcess& backend, const veltrakin::testing::TempFolder& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FIREBASE_AUTH_EMULATOR_HOST", QString::fromStdString(backend.auth()));
        env.insert("FIRESTORE_EMULATOR_HOST", QString::fromStdString(backend.firestore()));
        env.insert("FUNCTIONS_EMULATOR_HOST", QString::fromStdString(backend.functions()));
        env.insert("VELTRAKIN_PAGES_HOST", QString::fromStdString(backend.pages()));
        const QString root = QString::fromStdString(home.path().string());
        env.insert("HOME", root);
        env.insert("LOCALAPPDATA", root + "/local");
        env.insert("XDG_CONFIG_HOME", root + "/config");
        env.insert("XDG_DATA_HOME", root + "/data");
        // No credential store answers: the session stays in memory.
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/veltrakin-no-bus");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.setStandardErrorFile(QString::fromStdString(home / "probe-stderr.txt"));
        process_.start(VELTRAKIN_CREW_PROBE, {});
    }
    ~CrewProbe() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(20'000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    void send(const std::string& line) {
        read();
        sentAt_ = lines_.size();
        process_.write(QByteArray::fromStdString(line + "\n"));
        process_.waitForBytesWritten(5'000);
    }

    bool ready() {
        std::size_t from = 0;
        return !next(from, [](const json& line) {
                    return line.value("event", "") == "ready";
                }).is_null();
    }
    // The outcome of the next command named `op`.
    json outcome(const std::string& op) {
        return next(outcomes_, [&](const json& line) { return line.value("op", "") == op; });
    }
    // The first state notification since the last command was sent (the
    // listener may be ahead of the command's own outcome) that `holds`
    // accepts.
    json state(const std::function<bool(const json&)>& holds) {
        std::size_t from = sentAt_;
        return next(from, [&](const json& line) {
            return line.value("event", "") == "state" && holds(line);
        });
    }

  private:
    void read() {
        while (process_.canReadLine()) {
            lines_.push_back(json::parse(process_.readLine().toStdString(), nullptr, false));
        }
    }
    // The first line from `cursor` on that `match` accepts, the cursor moved
    // past it; null when none came within a minute.
    json next(std::size_t& cursor, const std::function<bool(const json&)>& match) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (true) {
            read();
            for (; cursor < lines_.size(); ++cursor) {
                if (match(lines_[cursor])) {
                    return lines_[cursor++];
                }
            }
            if (std::chrono::steady_clock::now() >= deadline ||
                process_.state() == QProcess::NotRunning) {
                return nullptr;
            }
            process_.waitForReadyRead(200);
        }
    }

    QProcess process_;
    std::vector<json> lines_;
    std::size_t outcomes_ = 0;
    std::size_t sentAt_ = 0;
};

bool lists(const json& state, const std::string& id) {
    for (const auto& listing : state["listings"]) {
        if (listing.value("id", "") == id) {
            return true;
        }
    }
    return false;
}

// Past the token's hour of life by the back end's clock, far within it by
// the program's.
constexpr double kSkewSeconds = 65 * 60;

TEST(CrewProbeToken, AnIdTokenExpiredByTheBackEndsClockIsReplacedWithoutSigningInAgain) {
    veltrakin::testing::ensureQtApp();  // for QProcess
    BackendProcess backend(BackendOptions{.seedFile = BackendProcess::demoSeed()});
    veltrakin::testing::TempFolder home;
    CrewProbe probe(backend, home);
    ASSERT_TRUE(probe.ready());

    probe.send(R"(signInWithEmail ["ayla@demo.veltrakin.test","demo-pass-1"])");
    ASSERT_EQ(probe.outcome("signInWithEmail").value("ok", json("failed")), json(nullptr));
    ASSERT_FALSE(probe
                     .state([](const json& s) {
                         return !s["user"].is_null() && s.value("listingsLoaded", false);
                     })
                     .is_null());
    const std::string post = R"(post [{"activity":"cargo","language":"fr","headcount":3}])";
    probe.send(post);
    const json posted = probe.outcome("post");
    ASSERT_TRUE(posted["ok"].is_string()) << posted.dump();
    const std::string first = posted["ok"];
    ASSERT_FALSE(probe.state([&](const json& s) { return lists(s, first); }).is_null());

    // A write: sent again at once with a fresh token.
    backend.advanceClock(kSkewSeconds);
    probe.send("close [\"" + first + "\"]");
    const json closed = probe.outcome("close");
    EXPECT_TRUE(closed.contains("ok")) << closed.dump();
    EXPECT_FALSE(probe.state([&](const json& s) { return !lists(s, first); }).is_null())
        << "the listener shows the closed beacon gone";

    backend.advanceClock(kSkewSeconds);
    probe.send("report [\"" + first + "\"]");
    const json reported = probe.outcome("report");
    EXPECT_TRUE(reported.contains("ok")) << reported.dump();

    // A callable: refused once, then the next press takes a fresh token.
    backend.advanceClock(kSkewSeconds);
    probe.send(post);
    const json refused = probe.outcome("post");
    EXPECT_EQ(refused.value("error", ""), "unauthenticated") << refused.dump();
    probe.send(post);
    const json again = probe.outcome("post");
    ASSERT_TRUE(again["ok"].is_string()) << again.dump();
    const std::string second = again["ok"];
    EXPECT_FALSE(probe.state([&](const json& s) { return lists(s, second); }).is_null())
        << "the listener shows the new beacon";
}

}  // namespace
