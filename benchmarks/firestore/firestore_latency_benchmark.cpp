// Commit-to-snapshot latency between two Firestore clients over the local
// back end, and the floor it stands on: a unary gRPC round trip on loopback
// to an in-process server that does nothing. Each commit benchmark measures
// that floor in the same run, before and after its own timings, and reports
// both and their ratio as counters (floor_us, ratio).
//
// The crowded variant runs the same commit while the back end holds 5,000
// open beacons and 64 other players listen to the board's query, each over
// its own stream that reads and drops what it gets.
#include <benchmark/benchmark.h>
#include <grpcpp/grpcpp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend_clients.h"
#include "firebase_test_support.h"
#include "google/firestore/v1/firestore.grpc.pb.h"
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

BENCHMARK_MAIN();
