/*
 * Runs the crew-probe executable as a child process and keeps every line of its standard output,
 * parsed as JSON, in one growing list that the tests query by position. The constructor points the
 * child at the back end's ports, or at the hosts a test puts in between, and at a private home
 * folder. `send` first records how far the list had grown. `ready`, `outcome` and `state` each
 * scan forward from their own cursor through `next`, which reads more output and waits up to a
 * minute.
 */
#include "app/matchmaking/tests/probe/crew_probe_driver.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <chrono>

namespace veltrakin::testing {

using namespace std::chrono_literals;
using nlohmann::json;

CrewProbe::CrewProbe(const BackendProcess& backend, const TempFolder& home, ProbeHosts hosts) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An empty field falls back to the back end's own port, so a default ProbeHosts talks to the
    // emulators directly.
    const std::string auth = hosts.auth.empty() ? backend.auth() : hosts.auth;
    const std::string functions = hosts.functions.empty() ? backend.functions() : hosts.functions;
    env.insert("FIREBASE_AUTH_EMULATOR_HOST", QString::fromStdString(auth));
    env.insert("FIRESTORE_EMULATOR_HOST", QString::fromStdString(backend.firestore()));
    env.insert("FUNCTIONS_EMULATOR_HOST", QString::fromStdString(functions));
    env.insert("VELTRAKIN_PAGES_HOST", QString::fromStdString(backend.pages()));
    // Every per-user folder is placed under the test's temporary home, so a run starts from empty
    // settings.
    const QString root = QString::fromStdString(home.path().string());
    env.insert("HOME", root);
    env.insert("LOCALAPPDATA", root + "/local");
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("XDG_DATA_HOME", root + "/data");
    // No credential store answers: the session stays in memory.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/veltrakin-no-bus");
    // The offscreen platform lets the child run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard error goes to a file in the home folder, so the standard output pipe that `read`
    // parses carries only the probe's JSON lines.
    process_.setStandardErrorFile(QString::fromStdString(home / "probe-stderr.txt"));
    process_.start(VELTRAKIN_CREW_PROBE, {});
}

CrewProbe::~CrewProbe() {
    // Closing standard input is the probe's end of input, after which it exits once its started
    // commands complete; after 20 seconds it is killed.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(20'000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

void CrewProbe::send(const std::string& line) {
    // Reading first makes `sentAt_` count every line that came before this command. For example,
    // with 5 lines parsed, `sentAt_` becomes 5, and `state` starts at `lines_[5]`.
    read();
    sentAt_ = lines_.size();
    process_.write(QByteArray::fromStdString(line + "\n"));
    process_.waitForBytesWritten(5'000);
}

bool CrewProbe::ready() {
    // A fresh cursor at 0 on each call finds the ready event even if an earlier call already
    // passed it.
    std::size_t from = 0;
    return !next(from, [](const json& line) {
                return line.value("event", "") == "ready";
            }).is_null();
}

json CrewProbe::outcome(const std::string& op) {
    // `outcomes_` is shared by all calls. Lines it passes while looking for `op`, including other
    // commands' outcomes, are never looked at again by `outcome`.
    return next(outcomes_, [&](const json& line) { return line.value("op", "") == op; });
}

json CrewProbe::state(const std::function<bool(const json&)>& holds) {
    // The cursor is a local copy. Several `state` calls after one `send` scan the same range, so
    // one notification can satisfy more than one of them.
    std::size_t from = sentAt_;
    return next(
        from, [&](const json& line) { return line.value("event", "") == "state" && holds(line); });
}

json CrewProbe::lastState() {
    read();
    // Scanning from the newest line returns the most recent state, not the first.
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        if (it->is_object() && it->value("event", "") == "state") {
            return *it;
        }
    }
    return nullptr;
}

void CrewProbe::read() {
    // `canReadLine` holds back a partly written line until its newline arrives.
    while (process_.canReadLine()) {
        // Parsing without exceptions turns a non-JSON line into a discarded value. The `is_object`
        // checks here and in `lastState` pass over such lines.
        lines_.push_back(json::parse(process_.readLine().toStdString(), nullptr, false));
    }
}

// The first line from `cursor` on that `match` accepts, the cursor moved past
// it; null when none came within a minute.
json CrewProbe::next(std::size_t& cursor, const std::function<bool(const json&)>& match) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (true) {
        read();
        // The cursor also moves past lines that don't match, so each line is tested once per
        // cursor.
        for (; cursor < lines_.size(); ++cursor) {
            if (lines_[cursor].is_object() && match(lines_[cursor])) {
                // The post-increment returns the match and leaves the cursor just past it.
                return lines_[cursor++];
            }
        }
        // Lines already read are checked before giving up, so output written just before the child
        // exited is still found.
        if (std::chrono::steady_clock::now() >= deadline ||
            process_.state() == QProcess::NotRunning) {
            return nullptr;
        }
        // Waits up to 200 ms for more output before scanning again.
        process_.waitForReadyRead(200);
    }
}

bool lists(const json& state, const std::string& id) {
    for (const auto& listing : state["listings"]) {
        // A listing counts when its `id` equals the beacon's; a listing with no `id` compares as
        // an empty string.
        if (listing.value("id", "") == id) {
            return true;
        }
    }
    return false;
}

}  // namespace veltrakin::testing
