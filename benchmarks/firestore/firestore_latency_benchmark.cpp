// Commit-to-snapshot latency between two Firestore clients over the local
// back end, and the floor it stands on: a unary gRPC round trip on loopback
// to an in-process server that does nothing. Each commit benchmark measures
// that floor in the same run, before and after its own timings, and reports
// both and their ratio as counters (floor_us, ratio).
//
// The crowded variant runs the same commit while the back end holds 5,000
// open beacons and 64 other players listen to the board's query, each over
// its own stream that reads and drops what it gets; the watched-only one
// has the players and no beacons. Both also measure the fan-out's floor:
// the same traffic through a server that does nothing else (this program
// started again with --null-fanout-server).
#include <benchmark/benchmark.h>
#include <grpcpp/grpcpp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend_clients.h"
#include "firebase_test_support.h"
#include "google/firestore/v1/firestore.grpc.pb.h"
#include "run_benchmarks.h"
#include "temp_folder.h"
#include "veltrakin/firebase/firestore_client.h"

namespace {

namespace fv1 = google::firestore::v1;
using veltrakin::testing::BackendOptions;
using veltrakin::testing::BackendProcess;

class NullFirestore final : public fv1::Firestore::Service {
    grpc::Status Commit(grpc::ServerContext*, const fv1::CommitRequest*,
                        fv1::CommitResponse*) override {
        return grpc::Status::OK;
    }
};

// A do-nothing server and a channel to it: the bare loopback round trip.
class NullServer {
  public:
    NullServer() {
        grpc::ServerBuilder builder;
        int port = 0;
        builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port);
        builder.RegisterService(&service_);
        server_ = builder.BuildAndStart();
        stub_ = fv1::Firestore::NewStub(grpc::CreateChannel("127.0.0.1:" + std::to_string(port),
                                                            grpc::InsecureChannelCredentials()));
        request_.set_database("projects/demo-veltrakin/databases/(default)");
    }
    ~NullServer() { server_->Shutdown(); }

    bool roundTrip() {
        grpc::ClientContext context;
        fv1::CommitResponse response;
        return stub_->Commit(&context, request_, &response).ok();
    }

    // The mean of `count` round trips in microseconds (after a warm-up).
    double meanMicros(int count) {
        for (int i = 0; i < 200; ++i) {
            roundTrip();
        }
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            roundTrip();
        }
        std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        return took.count() / count;
    }

  private:
    NullFirestore service_;
    std::unique_ptr<grpc::Server> server_;
    std::unique_ptr<fv1::Firestore::Stub> stub_;
    fv1::CommitRequest request_;
};

void BM_LoopbackGrpcRoundTrip(benchmark::State& state) {
    NullServer server;
    for (auto _ : state) {
        if (!server.roundTrip()) {
            state.SkipWithError("round trip failed");
            break;
        }
    }
}
BENCHMARK(BM_LoopbackGrpcRoundTrip)->Unit(benchmark::kMicrosecond);

// The fan-out's own floor: a server that does nothing else. Each Commit
// wakes every open Listen stream in turn, and each stream's thread writes
// two empty messages (where a change and its consistent point go), as the
// back end's streams do.
class NullFanOut final : public fv1::Firestore::Service {
  public:
    grpc::Status Commit(grpc::ServerContext*, const fv1::CommitRequest*,
                        fv1::CommitResponse*) override {
        std::lock_guard lock(mutex_);
        for (Slot* slot : slots_) {
            std::lock_guard slotLock(slot->mutex);
            ++slot->changes;
            slot->changed.notify_one();
        }
        return grpc::Status::OK;
    }
    grpc::Status Listen(
        grpc::ServerContext* context,
        grpc::ServerReaderWriter<fv1::ListenResponse, fv1::ListenRequest>* stream) override {
        fv1::ListenRequest first;
        if (!stream->Read(&first)) {
            return grpc::Status::OK;
        }
        Slot slot;
        {
            std::lock_guard lock(mutex_);
            slots_.push_back(&slot);
        }
        std::uint64_t seen = 0;
        bool open = true;
        while (open && !context->IsCancelled()) {
            {
                std::unique_lock lock(slot.mutex);
                if (!slot.changed.wait_for(lock, std::chrono::milliseconds(50),
                                           [&] { return slot.changes != seen; })) {
                    continue;
                }
                seen = slot.changes;
            }
            fv1::ListenResponse point;
            point.mutable_target_change()->set_target_change_type(fv1::TargetChange::NO_CHANGE);
            open = stream->Write(point) && stream->Write(point);
        }
        std::lock_guard lock(mutex_);
        slots_.erase(std::find(slots_.begin(), slots_.end(), &slot));
        return grpc::Status::OK;
    }

  private:
    struct Slot {
        std::mutex mutex;
        std::condition_variable changed;
        std::uint64_t changes = 0;
    };
    std::mutex mutex_;
    std::vector<Slot*> slots_;
};

// One reader of the null fan-out: counts what its stream brings.
class NullReader {
  public:
    explicit NullReader(fv1::Firestore::Stub& stub) {
        stream_ = stub.Listen(&context_);
        fv1::ListenRequest hello;
        stream_->Write(hello);
        thread_ = std::thread([this] {
            fv1::ListenResponse response;
            while (stream_->Read(&response)) {
                {
                    std::lock_guard lock(mutex_);
                    ++messages_;
                }
                arrived_.notify_all();
            }
        });
    }
    ~NullReader() {
        context_.TryCancel();
        thread_.join();
    }
    NullReader(const NullReader&) = delete;
    NullReader& operator=(const NullReader&) = delete;

    // Waits until `count` messages have come (false after 5 s).
    bool waitFor(std::uint64_t count) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return messages_ >= count; });
    }

  private:
    grpc::ClientContext context_;
    std::unique_ptr<grpc::ClientReaderWriter<fv1::ListenRequest, fv1::ListenResponse>> stream_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::uint64_t messages_ = 0;
};

const char* const kNullFanOutServer = "--null-fanout-server";

// Serves NullFanOut on a free loopback port, writes the port on its output,
// and ends when its input does. Run in a process of its own, as the back
// end is, so its threads do not poll the readers' sockets.
int runNullFanOutServer() {
    NullFanOut service;
    grpc::ServerBuilder builder;
    int port = 0;
    builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port);
    builder.RegisterService(&service);
    auto server = builder.BuildAndStart();
    if (!server) {
        return 1;
    }
    std::printf("%d\n", port);
    std::fflush(stdout);
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(1));
    return 0;
}

// This program again, as the null fan-out's server.
class NullFanOutProcess {
  public:
    NullFanOutProcess() {
        int in[2] = {-1, -1};
        int out[2] = {-1, -1};
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string self = "/proc/self/exe";
        std::string flag = kNullFanOutServer;
        char* argv[] = {self.data(), flag.data(), nullptr};
        if (posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv, environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        std::string line;
        char c = 0;
        while (pid_ > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        ::close(out[0]);
        port_ = std::atoi(line.c_str());
    }
    ~NullFanOutProcess() {
        if (input_ >= 0) {
            ::close(input_);  // the server's input ends: it stops
        }
        if (pid_ > 0) {
            ::waitpid(pid_, nullptr, 0);
        }
    }
    NullFanOutProcess(const NullFanOutProcess&) = delete;
    NullFanOutProcess& operator=(const NullFanOutProcess&) = delete;

    int port() const { return port_; }  // 0 when it did not start

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int port_ = 0;
};

// The mean in microseconds from a commit to the second message on one
// stream while `others` more streams listen too; 0 when a round fails.
double nullFanOutMicros(int others, int rounds) {
    NullFanOutProcess server;
    const int port = server.port();
    if (port == 0) {
        return 0;
    }
    auto channel = [port] {
        grpc::ChannelArguments args;
        args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
        return grpc::CreateCustomChannel("127.0.0.1:" + std::to_string(port),
                                         grpc::InsecureChannelCredentials(), args);
    };
    auto writer = fv1::Firestore::NewStub(channel());
    auto readerStub = fv1::Firestore::NewStub(channel());
    // The other players share one connection, as the board watchers do.
    auto othersStub = fv1::Firestore::NewStub(channel());
    std::vector<std::unique_ptr<NullReader>> readers;
    for (int i = 0; i < others; ++i) {
        readers.push_back(std::make_unique<NullReader>(*othersStub));
    }
    NullReader reader(*readerStub);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // every stream open
    fv1::CommitRequest request;
    double total = 0;
    for (int round = 1; round <= rounds + 20; ++round) {
        auto start = std::chrono::steady_clock::now();
        grpc::ClientContext context;
        fv1::CommitResponse response;
        if (!writer->Commit(&context, request, &response).ok() ||
            !reader.waitFor(2 * static_cast<std::uint64_t>(round))) {
            total = 0;
            break;
        }
        std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        if (round > 20) {  // after a warm-up
            total += took.count();
        }
    }
    return total / rounds;  // the readers end their streams, then the server ends
}

// Another player's board: one Listen stream on the open beacons whose
// responses are counted and dropped, so its memory stays bounded.
class BoardWatcher {
  public:
    BoardWatcher(BackendProcess& backend, const std::string& idToken)
        : stub_(veltrakin::testing::firestoreStub(backend)) {
        context_.AddMetadata("authorization", "Bearer " + idToken);
        stream_ = stub_->Listen(&context_);
        reader_ = std::thread([this] {
            fv1::ListenResponse response;
            while (stream_->Read(&response)) {
                if (veltrakin::testing::isGlobalPoint(response)) {
                    points_.fetch_add(1);
                }
            }
        });
        fv1::ListenRequest request;
        request.set_database("projects/" + backend.project() + "/databases/(default)");
        *request.mutable_add_target() = veltrakin::testing::openListingsTarget(backend, 2);
        stream_->Write(request);
    }
    ~BoardWatcher() {
        context_.TryCancel();
        reader_.join();
    }
    BoardWatcher(const BoardWatcher&) = delete;
    BoardWatcher& operator=(const BoardWatcher&) = delete;

    // Consistent points seen so far (the first one ends the initial result).
    int points() const { return points_.load(); }

  private:
    std::unique_ptr<fv1::Firestore::Stub> stub_;
    grpc::ClientContext context_;
    std::unique_ptr<grpc::ClientReaderWriter<fv1::ListenRequest, fv1::ListenResponse>> stream_;
    std::thread reader_;
    std::atomic<int> points_{0};
};

constexpr int kCrowdBeacons = 5000;
constexpr int kCrowdWatchers = 64;
const char* const kPilotEmail = "pilot@bench.veltrakin.test";
const char* const kPilotPassword = "bench-pass-1";

// A seed with one player and `beacons` open beacons of varied kinds.
std::string writeCrowdSeed(const std::string& dir, int beacons) {
    const char* activities[] = {"combat", "cargo", "industrie", "secours", "exploration", "autre"};
    const char* types[] = {"activity", "combat", "medical", "transport"};
    const char* languages[] = {"fr", "en", "fr/en"};
    nlohmann::json listings = nlohmann::json::array();
    for (int i = 0; i < beacons; ++i) {
        listings.push_back({{"id", "seed-" + std::to_string(i)},
                            {"posterUid", "poster-" + std::to_string(i)},
                            {"activity", activities[i % 6]},
                            {"beaconType", types[i % 4]},
                            {"language", languages[i % 3]},
                            {"role", "Gunner"},
                            {"note", "Meet at the station, bring ammunition."},
                            {"system", "Stanton"},
                            {"headcount", 2 + i % 8},
                            {"ttlHours", 1 + i % 24},
                            {"ageMinutes", i % 50}});
    }
    nlohmann::json seed = {{"accounts",
                            {{{"uid", "bench-pilot"},
                              {"email", kPilotEmail},
                              {"password", kPilotPassword},
                              {"emailVerified", true}}}},
                           {"listings", listings}};
    std::string path = dir + "/seed.json";
    std::ofstream(path) << seed.dump();
    return path;
}

// What the reader's loop does with every snapshot, whatever the transport:
// a new snapshot is made of the documents it holds (each shared, not
// copied). The mean in microseconds over `count` rounds, for the documents
// of `sample`.
double snapshotCopyMicros(const veltrakin::firebase::QuerySnapshot& sample, int count) {
    std::map<std::string, veltrakin::firebase::SharedDocument> held;
    for (const auto& doc : sample.docs) {
        held.emplace(doc->path, doc);
    }
    std::size_t seen = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        veltrakin::firebase::QuerySnapshot snapshot;
        snapshot.docs.reserve(held.size());
        for (const auto& [path, doc] : held) {
            snapshot.docs.push_back(doc);
        }
        benchmark::DoNotOptimize(snapshot);
        seen += snapshot.docs.size();
    }
    std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(seen);
    return took.count() / count;
}

// One client commits "listings/bench"; another, listening to the open
// beacons with `readerToken`, waits for the snapshot that shows it.
void commitToSnapshot(benchmark::State& state, BackendProcess& backend,
                      veltrakin::firebase::testing::TestLoop& loop,
                      const std::string& readerToken) {
    // The floor's server lives only while it is measured: its threads would
    // otherwise poll the clients' sockets too.
    double floorBefore = NullServer().meanMicros(2000);

    veltrakin::firebase::FirestoreSettings settings{backend.firestore(), false, {}};
    veltrakin::firebase::FirestoreClient writer(backend.project(), settings,
                                                veltrakin::firebase::fixedTokenProvider("owner"),
                                                loop.scheduler());
    veltrakin::firebase::FirestoreClient reader(
        backend.project(), settings, veltrakin::firebase::fixedTokenProvider(readerToken),
        loop.scheduler());
    std::int64_t seen = -1;
    bool first = false;
    bool keep = false;  // untimed: keep a copy of the next snapshot
    veltrakin::firebase::QuerySnapshot last;
    auto subscription = reader
                            .listen({"",
                                     "listings",
                                     {{"status", veltrakin::firebase::FieldFilter::Op::equal,
                                       veltrakin::engine::Value("recruiting")}}})
                            .listen([&](const veltrakin::firebase::QuerySnapshot& snapshot) {
                                first = true;
                                if (keep) {
                                    last = snapshot;
                                }
                                for (const auto& doc : snapshot.docs) {
                                    if (doc->id == "bench") {
                                        seen = doc->fields.at("round").asInt();
                                    }
                                }
                            });
    if (!loop.runUntil([&] { return first; })) {  // the first result
        state.SkipWithError("no first snapshot");
        return;
    }
    std::int64_t round = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ++round;
        veltrakin::engine::ValueMap fields{{"status", "recruiting"}, {"round", round}};
        writer.set("listings/bench", fields, {}).ignore();
        if (!loop.runUntil([&] { return seen == round; })) {
            state.SkipWithError("no snapshot");
            break;
        }
    }
    std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    keep = true;
    std::int64_t kept = round + 1;
    writer.set("listings/bench", {{"status", "recruiting"}, {"round", kept}}, {}).ignore();
    loop.runUntil([&] { return seen == kept; });
    subscription.cancel().ignore();

    double floorMicros = (floorBefore + NullServer().meanMicros(2000)) / 2;
    double meanMicros = round > 0 ? took.count() / static_cast<double>(round) : 0;
    state.counters["floor_us"] = floorMicros;
    state.counters["ratio"] = meanMicros / floorMicros;
    // The reader's own share, measured on the documents it last got: with
    // thousands of documents in the result it is a floor of its own.
    double copyMicros =
        snapshotCopyMicros(last, std::max(20, static_cast<int>(10000 / (last.docs.size() + 1))));
    state.counters["docs"] = static_cast<double>(last.docs.size());
    state.counters["copy_us"] = copyMicros;
    state.counters["ratio_to_floors"] = meanMicros / (floorMicros + copyMicros);
}

void BM_CommitToSnapshot(benchmark::State& state) {
    veltrakin::firebase::testing::TestLoop loop;
    BackendProcess backend;
    commitToSnapshot(state, backend, loop, "owner");
}
BENCHMARK(BM_CommitToSnapshot)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same with `beacons` open beacons and 64 other players on the board;
// the reader is a signed-in player, so every change goes through the rules
// and the token's standing on its way to it.
void commitToSnapshotWatched(benchmark::State& state, int beacons) {
    veltrakin::firebase::testing::TestLoop loop;
    veltrakin::testing::TempFolder dir;
    BackendOptions options;
    options.seedFile = writeCrowdSeed(dir.path().string(), beacons);
    BackendProcess backend(options);
    auto pilot = veltrakin::testing::signIn(backend, kPilotEmail, kPilotPassword);
    if (pilot.idToken.empty()) {
        state.SkipWithError("no sign-in");
        return;
    }
    std::vector<std::unique_ptr<BoardWatcher>> watchers;
    for (int i = 0; i < kCrowdWatchers; ++i) {
        watchers.push_back(std::make_unique<BoardWatcher>(backend, pilot.idToken));
    }
    auto allCurrent = [&] {
        for (const auto& w : watchers) {
            if (w->points() == 0) {
                return false;
            }
        }
        return true;
    };
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!allCurrent() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!allCurrent()) {
        state.SkipWithError("the watchers did not get their first result");
        return;
    }
    commitToSnapshot(state, backend, loop, pilot.idToken);
    state.counters["watchers"] = kCrowdWatchers;
    state.counters["beacons"] = beacons;
    // The same fan-out with nothing but gRPC behind it, in the same run.
    watchers.clear();
    double fanOut = nullFanOutMicros(kCrowdWatchers, 300);
    state.counters["fanout_floor_us"] = fanOut;
    if (fanOut > 0 && state.counters.count("ratio") > 0) {
        state.counters["ratio_to_fanout"] =
            state.counters["ratio"] * state.counters["floor_us"] / fanOut;
    }
}

void BM_CommitToSnapshotCrowded(benchmark::State& state) {
    commitToSnapshotWatched(state, kCrowdBeacons);
}
BENCHMARK(BM_CommitToSnapshotCrowded)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The fan-out alone: the 64 other players, no beacons.
void BM_CommitToSnapshotWatchedOnly(benchmark::State& state) {
    commitToSnapshotWatched(state, 0);
}
BENCHMARK(BM_CommitToSnapshotWatchedOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == kNullFanOutServer) {
        return runNullFanOutServer();
    }
    return veltrakin::benchmarks::runBenchmarks(argc, argv);
}
