// backend_crowd_run: the local back end under a crowd, on loopback, bounded
// in time. First a burst of raw connections, each with one request, all at
// once; then N players, each a crew-probe process of its own (the program's
// own services), who sign up, link Discord (a stand-in browser follows the
// authorisation page), watch the board, raise a beacon, join three beacons
// (most of them a few crowded ones) at once, and close their own. It reports
// the errors of every operation, the lost updates (players whose board or
// sessions never came to agree with the back end's documents) and the
// oversold seats, and exits with 1 when there was any of them.
//
//   backend_crowd_run [--players N] [--burst N] [--limit SECONDS]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend_clients.h"
#include "private_screen.h"

namespace {

using namespace veltrakin::testing;
using Clock = std::chrono::steady_clock;

// steady_clock, so the measured times do not follow changes to the wall clock.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---- The burst: connections opened at once, one request each.

struct BurstResult {
    // Counts replies that began with a 200 status line; failed counts sends that did not go out
    // whole and replies that ended otherwise, while connections still open at the limit count in
    // neither.
    int answered = 0;
    int failed = 0;
    // Seconds from the burst's start to its latest successful reply.
    double slowest = 0;
};

// Opens count non-blocking connections at once, then polls them all. Each first waits to be
// writable and sends its one request, then reads until the stream ends, and counts as answered
// when the reply starts with a 200 status line. It stops at limit even with connections still
// open.
BurstResult burst(const std::string& hostPort, const std::string& path, int count,
                  std::chrono::seconds limit) {
    // hostPort reads "host:port"; rfind splits it at the last colon, and the host part must be an
    // IPv4 address for inet_pton.
    auto colon = hostPort.rfind(':');
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(hostPort.substr(colon + 1))));
    ::inet_pton(AF_INET, hostPort.substr(0, colon).c_str(), &address.sin_addr);
    // Connection: close has the server end the connection after its reply, so end of stream marks
    // a whole answer.
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    struct Conn {
        int fd;
        bool sent = false;
        std::string in;
        bool done = false;
    };
    std::vector<Conn> conns;
    auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        // A non-blocking connect returns at once; the socket turns writable once the connection is
        // up, or fails its send when it is not.
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        conns.push_back({fd});
    }
    BurstResult result;
    int open = count;
    // The poll set is rebuilt each round from the connections not done, so closed descriptors are
    // never polled again.
    while (open > 0 && Clock::now() - start < limit) {
        std::vector<pollfd> polls;
        std::vector<std::size_t> which;
        for (std::size_t i = 0; i < conns.size(); ++i) {
            if (!conns[i].done) {
                // Before its request a connection waits for POLLOUT, after it for POLLIN.
                polls.push_back(
                    {conns[i].fd, static_cast<short>(conns[i].sent ? POLLIN : POLLOUT), 0});
                which.push_back(i);
            }
        }
        // The 100 ms timeout checks the time limit at least that often; a poll error is retried
        // like a timeout.
        if (::poll(polls.data(), polls.size(), 100) <= 0) {
            continue;
        }
        for (std::size_t k = 0; k < polls.size(); ++k) {
            Conn& c = conns[which[k]];
            if (polls[k].revents == 0) {
                continue;
            }
            // Closes the connection and counts it once; only a success updates slowest.
            auto finish = [&](bool ok) {
                c.done = true;
                --open;
                ::close(c.fd);
                (ok ? result.answered : result.failed)++;
                if (ok) {
                    result.slowest = std::max(result.slowest, secondsSince(start));
                }
            };
            if (!c.sent) {
                // A short or failed send counts as a failure; the request is not sent again.
                c.sent = ::send(c.fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                         static_cast<ssize_t>(request.size());
                if (!c.sent) {
                    finish(false);
                }
                continue;
            }
            char buffer[4096];
            ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                c.in.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                // rfind from position 0 matches only at the start, so this tests that the reply
                // begins with the status line.
                finish(c.in.rfind("HTTP/1.1 200", 0) == 0);
            }
        }
    }
    // Connections still open at the limit are closed here and counted neither way.
    for (auto& c : conns) {
        if (!c.done) {
            ::close(c.fd);
        }
    }
    return result;
}

// ---- The players.

struct Outcome {
    // The outcome line the probe printed, parsed.
    nlohmann::json line;
    double at = 0;  // seconds since the phase began
};

// One probe process and what the run has learned from it.
struct Player {
    int index = 0;
    pid_t pid = -1;
    // Write end of the probe's standard input, -1 once closed.
    int in = -1;
    // Non-blocking read end of the probe's standard output.
    int out = -1;
    std::string pending;  // a line read in part
    // Set when the probe prints its ready event.
    bool ready = false;
    // Set when the probe's output ends or fails, or a write to it fails; an ended player is no
    // longer polled or waited for.
    bool ended = false;
    // Filled from the latest state after the second sign-in phase; empty when there was none.
    std::string uid;
    // The id a post answered with, or empty.
    std::string beacon;
    std::string lastState;                    // the latest state line as it came, read on demand
    std::map<std::string, std::size_t> sent;  // commands, by operation
    std::map<std::string, std::vector<Outcome>> outcomes;  // by operation
};

// Starts and drives the probe processes: spawn starts them, send writes a player one command line,
// pumpUntil reads their output lines into the players, and phase runs one operation on every
// player and tallies the answers.
class Crowd {
  public:
    Crowd(BackendProcess& backend, const std::filesystem::path& work, std::string probe,
          std::string display)
        : backend_(backend), work_(work), probe_(std::move(probe)), display_(std::move(display)) {
        // The stand-in browser: it follows the authorisation page to the callback.
        auto bin = work_ / "bin";
        std::filesystem::create_directories(bin);
        // The script stands for the browser: an xdg-open on PATH that fetches the page with curl,
        // following redirects, so the authorisation flow reaches its callback.
        std::ofstream(bin / "xdg-open")
            << "#!/bin/sh\nexec curl -s -o /dev/null -L --max-time 60 \"$1\"\n";
        ::chmod((bin / "xdg-open").c_str(), 0700);
        // The script's directory comes first on PATH, so it is found before any system xdg-open.
        path_ = bin.string() + ":/usr/bin:/bin";
    }
    // Kills and reaps every probe that was started, so none outlives the crowd.
    ~Crowd() {
        for (auto& p : players_) {
            if (p.pid > 0) {
                ::kill(p.pid, SIGKILL);
                ::waitpid(p.pid, nullptr, 0);
            }
        }
    }

    std::vector<Player>& players() { return players_; }

    // Each player gets a home directory of its own, so the probes keep separate state, and an
    // environment holding only the listed variables, with the back end's addresses.
    void spawn(int count) {
        for (int i = 0; i < count; ++i) {
            Player p;
            p.index = i;
            auto home = work_ / ("p" + std::to_string(i));
            std::filesystem::create_directories(home);
            ::chmod(home.c_str(), 0700);
            // A clean environment: the xcb platform, whose desktop services
            // open addresses with xdg-open (the offscreen one opens none).
            std::vector<std::string> env = {
                "PATH=" + path_,
                "HOME=" + home.string(),
                "LOCALAPPDATA=" + home.string(),
                "XDG_RUNTIME_DIR=" + home.string(),
                "LANG=C.UTF-8",
                "DISPLAY=" + display_,
                // No session bus: the session stays in memory, as without a
                // desktop's credential store (a bus without one would be
                // waited for).
                "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (work_ / "no-bus").string(),
                "QT_QPA_PLATFORM=xcb",
                "FIREBASE_AUTH_EMULATOR_HOST=" + backend_.auth(),
                "FIRESTORE_EMULATOR_HOST=" + backend_.firestore(),
                "FUNCTIONS_EMULATOR_HOST=" + backend_.functions(),
                "VELTRAKIN_PAGES_HOST=" + backend_.pages(),
            };
            // envp points into env's strings, which stay alive until posix_spawn returns.
            std::vector<char*> envp;
            for (auto& v : env) {
                envp.push_back(v.data());
            }
            envp.push_back(nullptr);
            int toChild[2], fromChild[2];
            // O_CLOEXEC keeps each pipe out of the probes spawned later; the dup2 actions still
            // give this child its ends as fds 0 and 1, since a dup2 copy does not carry the flag.
            if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
                throw std::runtime_error("pipe failed");
            }
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
            posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
            std::string log = (home / "stderr.log").string();
            // Standard error goes to a log in the player's home, which run points to when there
            // were problems.
            posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0600);
            std::string program = probe_;
            char* argv[] = {program.data(), nullptr};
            // argv[0] is the probe's path; a failed start ends the whole run through the
            // exception.
            if (posix_spawn(&p.pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
                throw std::runtime_error("cannot start " + probe_);
            }
            posix_spawn_file_actions_destroy(&actions);
            ::close(toChild[0]);
            ::close(fromChild[1]);
            // The child's ends were closed above, so the parent sees end of stream once the
            // probe's output closes.
            p.in = toChild[1];
            p.out = fromChild[0];
            ::fcntl(p.out, F_SETFL, O_NONBLOCK);
            players_.push_back(std::move(p));
        }
    }

    // The command is counted before writing, so a failed write still counts as sent and shows up
    // as unanswered in the tally. Each command is one line: the operation, a space, the JSON
    // arguments.
    void send(Player& p, const std::string& op, const nlohmann::json& args) {
        ++p.sent[op];
        std::string line = op + " " + args.dump() + "\n";
        if (p.in < 0 ||
            ::write(p.in, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            p.ended = true;
        }
    }
    // Closes every player's input; run then waits for their output to end.
    void endInput() {
        for (auto& p : players_) {
            if (p.in >= 0) {
                ::close(p.in);
                p.in = -1;
            }
        }
    }

    // Reads what the players wrote until `done` holds or the deadline passes.
    bool pumpUntil(Clock::time_point deadline, const std::function<bool()>& done) {
        // done is checked before any reading, so a condition already true returns true at once;
        // false comes only at the deadline.
        while (!done()) {
            if (Clock::now() >= deadline) {
                return false;
            }
            std::vector<pollfd> polls;
            for (auto& p : players_) {
                // poll skips a descriptor of -1, which keeps each entry at its player's index.
                polls.push_back({p.ended ? -1 : p.out, POLLIN, 0});
            }
            // 50 ms, so the deadline and done are checked often.
            if (::poll(polls.data(), polls.size(), 50) <= 0) {
                continue;
            }
            for (std::size_t i = 0; i < polls.size(); ++i) {
                if (polls[i].revents != 0) {
                    read(players_[i]);
                }
            }
        }
        return true;
    }

    void beginPhase() { phaseStart_ = Clock::now(); }

    // Counts of one operation's outcomes across the players.
    struct Tally {
        int ok = 0;
        int unanswered = 0;
        std::map<std::string, int> errors;
        std::vector<double> times;
    };
    // Any outcome without an error field is ok; errors are keyed by their text, or their JSON when
    // not a string. Answers short of the commands sent count as unanswered, and times holds each
    // outcome's seconds since the phase began, sorted for the median.
    Tally tally(const std::string& op) {
        Tally t;
        for (auto& p : players_) {
            // operator[] adds empty entries for a player given no command, which then adds
            // nothing.
            std::size_t expectedEach = p.sent[op];
            auto& got = p.outcomes[op];
            for (const auto& o : got) {
                if (o.line.contains("error")) {
                    t.errors[o.line["error"].is_string() ? o.line["error"].get<std::string>()
                                                         : o.line["error"].dump()]++;
                } else {
                    ++t.ok;
                }
                t.times.push_back(o.at);
            }
            if (got.size() < expectedEach) {
                t.unanswered += static_cast<int>(expectedEach - got.size());
            }
        }
        std::sort(t.times.begin(), t.times.end());
        return t;
    }

    // Runs one operation on every player (args for each) and waits for every
    // outcome; prints and returns the tally.
    Tally phase(const std::string& op,
                const std::function<std::vector<nlohmann::json>(Player&)>& args,
                std::chrono::seconds limit) {
        // The phase clock starts before the commands go out, so the times include the sending.
        beginPhase();
        for (auto& p : players_) {
            for (const auto& a : args(p)) {
                send(p, op, a);
            }
        }
        // Waits until each player not ended has as many outcomes as commands; the missing answers
        // of ended players show as unanswered.
        pumpUntil(Clock::now() + limit, [&] {
            for (auto& p : players_) {
                if (!p.ended && p.outcomes[op].size() < p.sent[op]) {
                    return false;
                }
            }
            return true;
        });
        Tally t = tally(op);
        std::printf("%-18s %5d ok %5d unanswered", op.c_str(), t.ok, t.unanswered);
        for (const auto& [code, n] : t.errors) {
            std::printf("  %s: %d", code.c_str(), n);
        }
        if (!t.times.empty()) {
            // The median is the middle of the sorted times, the upper one for an even count.
            std::printf("   median %.2f s, slowest %.2f s", t.times[t.times.size() / 2],
                        t.times.back());
        }
        std::printf("\n");
        std::fflush(stdout);
        return t;
    }

  private:
    // Reads until the pipe would block, splitting whole lines out of pending and keeping a
    // trailing part for the next read; EINTR also returns, and the next poll reads on.
    void read(Player& p) {
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(p.out, buffer, sizeof buffer);
            if (n == 0) {
                p.ended = true;
                return;
            }
            if (n < 0) {
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    p.ended = true;
                }
                return;
            }
            p.pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t start = 0;
            // Each whole line goes to line; start then marks the first byte not yet used.
            for (std::size_t end; (end = p.pending.find('\n', start)) != std::string::npos;
                 start = end + 1) {
                line(p, p.pending.substr(start, end - start));
            }
            p.pending.erase(0, start);
        }
    }
    void line(Player& p, std::string text) {
        // State lines are many and long: kept as text, read when checked
        // (their keys come sorted, "event" third).
        if (text.find("\"event\":\"state\"") < 64) {
            p.lastState = std::move(text);
            return;
        }
        // Parsed without exceptions: a line that is not JSON becomes a discarded value and is
        // skipped.
        auto json = nlohmann::json::parse(text, nullptr, false);
        if (!json.is_object()) {
            return;
        }
        if (json.value("event", "") == "ready") {
            p.ready = true;
        } else if (json.contains("op")) {
            // Filed under the op the line names, which must be a string, with the time since the
            // current phase began.
            p.outcomes[json["op"].get<std::string>()].push_back({json, secondsSince(phaseStart_)});
        }
    }

    // Held by reference: the back end must outlive the crowd.
    BackendProcess& backend_;
    std::filesystem::path work_;
    std::string probe_;
    std::string display_;
    std::string path_;
    std::vector<Player> players_;
    // Reset by each phase; set at construction so lines before the first phase still get a time.
    Clock::time_point phaseStart_ = Clock::now();
};

// What a player should see, by the back end's documents: the recruiting
// beacons and, per player, their open sessions with members and the beacon's
// status.
struct Truth {
    // Ids of the recruiting listings, the last segment of each document name.
    std::set<std::string> recruiting;
    std::map<std::string, std::set<std::string>> sessionsOf;  // uid → "id members status"
};

// Members are sorted so one session gives one key whichever order each side lists them in; the key
// is the id, the status, then the members, e.g. "m1 recruiting a b".
std::string sessionKey(const std::string& id, std::vector<std::string> members,
                       const std::string& listingStatus) {
    std::sort(members.begin(), members.end());
    std::string key = id + " " + listingStatus;
    for (const auto& m : members) {
        key += " " + m;
    }
    return key;
}

// Reads every recruiting listing and every open match as owner; each match's key goes into the set
// of each of its members.
Truth readTruth(BackendProcess& b) {
    Truth t;
    for (const auto& l : queryAsOwner(b, "listings", "status",
                                      fs::StructuredQuery::FieldFilter::EQUAL, "recruiting")) {
        t.recruiting.insert(l.name().substr(l.name().rfind('/') + 1));
    }
    for (const auto& m :
         queryAsOwner(b, "matches", "status", fs::StructuredQuery::FieldFilter::EQUAL, "open")) {
        auto members = textsOf(m, "memberUids");
        auto key = sessionKey(m.name().substr(m.name().rfind('/') + 1), members,
                              textOf(m, "listingStatus"));
        for (const auto& uid : members) {
            t.sessionsOf[uid].insert(key);
        }
    }
    return t;
}

// A player agrees when its last state's board holds exactly the recruiting ids and its sessions
// give exactly the keys held for its uid; a state that is missing or does not parse disagrees, and
// a missing listingStatus becomes an empty string.
bool agrees(const Player& p, const Truth& truth) {
    auto state = nlohmann::json::parse(p.lastState, nullptr, false);
    if (!state.is_object()) {
        return false;
    }
    std::set<std::string> board;
    for (const auto& l : state["listings"]) {
        board.insert(l.value("id", ""));
    }
    std::set<std::string> sessions;
    for (const auto& m : state["myMatches"]) {
        sessions.insert(sessionKey(
            m.value("id", ""), m["memberUids"].get<std::vector<std::string>>(),
            m["listingStatus"].is_string() ? m["listingStatus"].get<std::string>() : ""));
    }
    // A player in no open match must show no sessions.
    auto mine = truth.sessionsOf.find(p.uid);
    return board == truth.recruiting &&
           sessions == (mine == truth.sessionsOf.end() ? std::set<std::string>{} : mine->second);
}

// Waits until every player's view agrees with the back end; returns how many
// never did.
int lostUpdates(Crowd& crowd, BackendProcess& b, std::chrono::seconds limit) {
    // Ended players do not count as disagreeing.
    auto disagreeing = [&] {
        // Read again each time: the back end's upkeep may still follow a change.
        Truth truth = readTruth(b);
        int n = 0;
        for (const auto& p : crowd.players()) {
            n += p.ended || agrees(p, truth) ? 0 : 1;
        }
        return n;
    };
    auto deadline = Clock::now() + limit;
    // Checked once a second: each check reads every player's last state.
    int left = disagreeing();
    while (left > 0 && Clock::now() < deadline) {
        // Reads output for up to a second with no stop condition, so the players' states keep
        // updating between checks.
        crowd.pumpUntil(std::min(deadline, Clock::now() + std::chrono::seconds(1)),
                        [] { return false; });
        left = disagreeing();
    }
    return left;
}

// Sums over open matches how many members exceed the headcount; a match without a headcount counts
// every member.
int oversoldSeats(BackendProcess& b) {
    int oversold = 0;
    for (const auto& m :
         queryAsOwner(b, "matches", "status", fs::StructuredQuery::FieldFilter::EQUAL, "open")) {
        auto headcount =
            m.fields().count("headcount") ? m.fields().at("headcount").integer_value() : 0;
        auto members = static_cast<std::int64_t>(textsOf(m, "memberUids").size());
        oversold += static_cast<int>(std::max<std::int64_t>(0, members - headcount));
    }
    return oversold;
}

// Errors and unanswered commands both count as problems.
int errorsOf(const Crowd::Tally& t) {
    int n = t.unanswered;
    for (const auto& [code, count] : t.errors) {
        n += count;
    }
    return n;
}

// Returns 0 when nothing went wrong, 1 when any problem was counted, 2 when the run could not
// start.
int run(int playerCount, int burstCount, std::chrono::seconds limit) {
    // The probe comes from the build directory in the environment, else from the one compiled in.
    const char* build = std::getenv("VELTRAKIN_BUILD_DIR");
    std::string probe =
        std::string(build ? build : VELTRAKIN_DEFAULT_BUILD_DIR) + "/tests/crew-probe";
    if (::access(probe.c_str(), X_OK) != 0) {
        std::cerr << "missing " << probe << ": cmake --build --preset main --target crew-probe\n";
        return 2;
    }
    // The process id keeps the work directories of concurrent runs apart.
    auto work =
        std::filesystem::temp_directory_path() / ("veltrakin-crowd-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    BackendProcess backend;
    int problems = 0;

    if (burstCount > 0) {
        // The burst has its own 30 s limit, apart from --limit.
        auto b = burst(backend.auth(), "/emulator/v1/projects/" + backend.project() + "/clock",
                       burstCount, std::chrono::seconds(30));
        std::printf(
            "burst of %d requests: %d answered, %d failed, %d unanswered in 30 s; last answer "
            "after %.2f s\n",
            burstCount, b.answered, b.failed, burstCount - b.answered - b.failed, b.slowest);
        // Failed and unanswered requests both count.
        problems += burstCount - b.answered;
    }
    // With no players the run ends after the burst and removes the work directory, whatever the
    // result.
    if (playerCount <= 0) {
        std::filesystem::remove_all(work);
        return problems > 0 ? 1 : 0;
    }

    auto started = Clock::now();
    // Each phase gets what is left of the overall limit, but at least a second, so phases after
    // the limit still run briefly.
    auto phaseLimit = [&] {
        auto left =
            limit - std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started);
        return std::max(std::chrono::seconds(1), left);
    };
    {
        // One private screen for all (fewer than Xvfb's 256 clients).
        PrivateScreen screen("640x480x24");
        // An empty display means the screen did not start; the run stops before any probe starts.
        if (screen.display().empty()) {
            std::cerr << "Xvfb did not start\n";
            return 2;
        }
        Crowd crowd(backend, work, probe, screen.display());
        crowd.spawn(playerCount);
        auto& players = crowd.players();
        // Waits for every probe to report ready or end.
        crowd.pumpUntil(Clock::now() + phaseLimit(), [&] {
            return std::all_of(players.begin(), players.end(),
                               [](const Player& p) { return p.ready || p.ended; });
        });
        int ready = static_cast<int>(
            std::count_if(players.begin(), players.end(), [](const Player& p) { return p.ready; }));
        std::printf("%d players, %d started in %.1f s\n", playerCount, ready,
                    secondsSince(started));
        // Probes that never became ready count as problems.
        problems += playerCount - ready;

        // The process id makes the sign-up addresses unique across runs against one back end.
        const std::string tag = std::to_string(::getpid());
        problems += errorsOf(crowd.phase(
            "signUpWithEmail",
            [&](Player& p) {
                // One command each, with address and password as the argument array.
                return std::vector<nlohmann::json>{
                    {"crowd" + tag + "-" + std::to_string(p.index) + "@example.com",
                     "crowd-pass-1"}};
            },
            phaseLimit()));
        // One command each, with an empty argument array.
        problems += errorsOf(crowd.phase(
            "signInWithDiscord",
            [](Player&) { return std::vector<nlohmann::json>{nlohmann::json::array()}; },
            phaseLimit()));
        // The uid is read from the latest state each probe printed.
        for (auto& p : players) {
            auto state = nlohmann::json::parse(p.lastState, nullptr, false);
            if (state.is_object() && state["user"].is_object()) {
                p.uid = state["user"].value("uid", "");
            }
        }
        // Every player posts one beacon with the same fields.
        problems += errorsOf(crowd.phase(
            "post",
            [](Player&) {
                return std::vector<nlohmann::json>{
                    nlohmann::json::array({{{"activity", "cargo"},
                                            {"role", "Convoi / hauling"},
                                            {"language", "fr/en"},
                                            {"headcount", 4},
                                            {"note", "crowd"},
                                            {"ttl", 10800}}})};
            },
            phaseLimit()));
        std::vector<std::string> beacons(players.size());
        for (auto& p : players) {
            // The last ok answer that is a string becomes the beacon id.
            for (const auto& o : p.outcomes["post"]) {
                if (o.line.contains("ok") && o.line["ok"].is_string()) {
                    p.beacon = o.line["ok"].get<std::string>();
                }
            }
            // beacons is indexed by player, so a player without a beacon leaves an empty slot.
            beacons[static_cast<std::size_t>(p.index)] = p.beacon;
        }

        // Three joins each, sent at once: the next player's beacon, and two of
        // a few crowded beacons (about 50 joiners for each one's three seats).
        const int crowded = std::max(1, playerCount / 50);
        problems += errorsOf(crowd.phase(
            "joinMatch",
            [&](Player& p) {
                std::vector<nlohmann::json> joins;
                std::set<std::string> chosen;
                // Walks forward from index, wrapping, to the first beacon that is neither empty,
                // the player's own nor already chosen, and adds nothing when there is none, so a
                // player may send fewer than three joins.
                auto pick = [&](int index) {
                    for (int step = 0; step < playerCount; ++step) {
                        const auto& id =
                            beacons[static_cast<std::size_t>((index + step) % playerCount)];
                        if (!id.empty() && id != p.beacon && chosen.insert(id).second) {
                            joins.push_back(nlohmann::json::array({id}));
                            return;
                        }
                    }
                };
                pick(p.index + 1);
                // With 200 players crowded is 4, so the second and third picks start among beacons
                // 0 to 3, moving on only past the player's own beacon or one already chosen.
                pick(p.index % crowded);
                pick((p.index + 1) % crowded);
                return joins;
            },
            phaseLimit()));
        // Seats are counted right after the joins were answered, before any wait for agreement.
        int oversold = oversoldSeats(backend);
        int lostAfterJoins = lostUpdates(crowd, backend, std::chrono::seconds(30));
        std::printf("after the joins: %d oversold seats, %d players whose view never agreed\n",
                    oversold, lostAfterJoins);

        problems += errorsOf(crowd.phase(
            "close",
            [](Player& p) {
                // A player without a beacon sends nothing, so this phase does not wait for it.
                return p.beacon.empty()
                           ? std::vector<nlohmann::json>{}
                           : std::vector<nlohmann::json>{nlohmann::json::array({p.beacon})};
            },
            phaseLimit()));
        int lostAfterClose = lostUpdates(crowd, backend, std::chrono::seconds(30));
        std::printf("after the closes: %d players whose view never agreed\n", lostAfterClose);
        problems += oversold + lostAfterJoins + lostAfterClose;

        // Closing input and waiting up to 10 s lets the probes end before the crowd's destructor
        // kills any still running.
        crowd.endInput();
        crowd.pumpUntil(Clock::now() + std::chrono::seconds(10), [&] {
            return std::all_of(players.begin(), players.end(),
                               [](const Player& p) { return p.ended; });
        });
        std::printf("whole run: %.1f s\n", secondsSince(started));
    }
    // On problems the work directory stays, so the players' logs can still be read.
    if (problems > 0) {
        std::printf("the players' own logs: %s/p*/stderr.log\n", work.c_str());
        return 1;
    }
    std::filesystem::remove_all(work);
    return 0;
}

}  // namespace

// Flags come in pairs; a trailing flag without a value is ignored, and an unknown flag prints the
// usage and returns 2.
int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    int players = 200;
    int burstCount = 1000;
    int limit = 300;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        int value = std::atoi(argv[i + 1]);
        if (flag == "--players") {
            players = value;
        } else if (flag == "--burst") {
            burstCount = value;
        } else if (flag == "--limit") {
            limit = value;
        } else {
            std::cerr << "usage: backend_crowd_run [--players N] [--burst N] [--limit SECONDS]\n";
            return 2;
        }
    }
    // Any exception, such as a probe that cannot start, ends the run with 2.
    try {
        return run(players, burstCount, std::chrono::seconds(limit));
    } catch (const std::exception& e) {
        std::cerr << "backend_crowd_run: " << e.what() << "\n";
        return 2;
    }
}
