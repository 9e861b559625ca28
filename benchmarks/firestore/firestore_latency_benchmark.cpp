// Commit-to-snapshot latency between two Firestore clients over the local
// back end, and the floor it stands on: a unary gRPC round trip on loopback
// to an in-process server that does nothing.
#include <benchmark/benchmark.h>
#include <grpcpp/grpcpp.h>

#include <string>

#include "firebase_test_support.h"
#include "google/firestore/v1/firestore.grpc.pb.h"
#include "veltrakin/firebase/firestore_client.h"

namespace {

namespace fv1 = google::firestore::v1;

class NullFirestore final : public fv1::Firestore::Service {
    grpc::Status Commit(grpc::ServerContext*, const fv1::CommitRequest*,
                        fv1::CommitResponse*) override {
        return grpc::Status::OK;
    }
};

void BM_LoopbackGrpcRoundTrip(benchmark::State& state) {
    NullFirestore service;
    grpc::ServerBuilder builder;
    int port = 0;
    builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port);
    builder.RegisterService(&service);
    auto server = builder.BuildAndStart();
    auto stub = fv1::Firestore::NewStub(grpc::CreateChannel("127.0.0.1:" + std::to_string(port),
                                                            grpc::InsecureChannelCredentials()));
    fv1::CommitRequest request;
    request.set_database("projects/demo-veltrakin/databases/(default)");
    for (auto _ : state) {
        grpc::ClientContext context;
        fv1::CommitResponse response;
        if (!stub->Commit(&context, request, &response).ok()) {
            state.SkipWithError("round trip failed");
            break;
        }
    }
    server->Shutdown();
}
BENCHMARK(BM_LoopbackGrpcRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_CommitToSnapshot(benchmark::State& state) {
    veltrakin::firebase::testing::TestLoop loop;
    veltrakin::testing::BackendProcess backend;
    veltrakin::firebase::FirestoreSettings settings{backend.firestore(), false, {}};
    veltrakin::firebase::FirestoreClient writer(backend.project(), settings,
                                                veltrakin::firebase::fixedTokenProvider("owner"),
                                                loop.scheduler());
    veltrakin::firebase::FirestoreClient reader(backend.project(), settings,
                                                veltrakin::firebase::fixedTokenProvider("owner"),
                                                loop.scheduler());
    std::int64_t seen = -1;
    bool first = false;
    auto subscription = reader
                            .listen({"",
                                     "listings",
                                     {{"status", veltrakin::firebase::FieldFilter::Op::equal,
                                       veltrakin::engine::Value("recruiting")}}})
                            .listen([&](const veltrakin::firebase::QuerySnapshot& snapshot) {
                                first = true;
                                for (const auto& doc : snapshot.docs) {
                                    if (doc.id == "bench") {
                                        seen = doc.fields.at("round").asInt();
                                    }
                                }
                            });
    if (!loop.runUntil([&] { return first; })) {  // the (empty) first result
        state.SkipWithError("no first snapshot");
        return;
    }
    std::int64_t round = 0;
    for (auto _ : state) {
        ++round;
        veltrakin::engine::ValueMap fields{{"status", "recruiting"}, {"round", round}};
        writer.set("listings/bench", fields, {}).ignore();
        if (!loop.runUntil([&] { return seen == round; })) {
            state.SkipWithError("no snapshot");
            break;
        }
    }
    subscription.cancel().ignore();
}
BENCHMARK(BM_CommitToSnapshot)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
