// The hosted form of the Firestore connection: TLS with a trusted authority,
// the bearer token and the resource-prefix header.
#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "firebase_test_support.h"
#include "google/firestore/v1/firestore.grpc.pb.h"
#include "test_certificate.h"
#include "veltrakin/firebase/error.h"
#include "veltrakin/firebase/firestore_client.h"

namespace {

using veltrakin::firebase::FieldFilter;
using veltrakin::firebase::FirestoreClient;
using veltrakin::testing::BackendOptions;
using veltrakin::testing::BackendProcess;

// An unreadable path yields an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers Commit and keeps the request headers it saw.
class RecordingFirestore final : public google::firestore::v1::Firestore::Service {
  public:
    // Runs on gRPC's threads, hence the lock; each pair is copied because the string_ref views
    // belong to the call.
    grpc::Status Commit(grpc::ServerContext* context,
                        const google::firestore::v1::CommitRequest* request,
                        google::firestore::v1::CommitResponse*) override {
        std::lock_guard lock(mutex);
        // A multimap, because a header name can appear more than once.
        for (const auto& [key, value] : context->client_metadata()) {
            headers.emplace(std::string(key.data(), key.size()),
                            std::string(value.data(), value.size()));
        }
        // The response is left empty and OK is returned, which is enough for the client's write to
        // complete.
        database = request->database();
        return grpc::Status::OK;
    }
    std::mutex mutex;
    std::multimap<std::string, std::string> headers;
    std::string database;
};

TEST(FirestoreTls, HostedFormOverTlsWithTheResourcePrefixHeader) {
    veltrakin::firebase::testing::TestLoop loop;
    std::string dir = veltrakin::firebase::testing::tempDir("firestore-tls");
    auto certificate = veltrakin::testing::makeTestCertificate(dir);

    // What goes out on the wire: a server of our own with the same certificate.
    RecordingFirestore recorder;
    grpc::SslServerCredentialsOptions serverOptions;
    serverOptions.pem_key_cert_pairs.push_back(
        {readFile(certificate.keyFile), certificate.certPem});
    grpc::ServerBuilder builder;
    int port = 0;
    // Port 0 lets the system choose; gRPC writes the chosen port into port, and 0 after start
    // means the bind failed.
    builder.AddListeningPort("127.0.0.1:0", grpc::SslServerCredentials(serverOptions), &port);
    builder.RegisterService(&recorder);
    auto server = builder.BuildAndStart();
    ASSERT_GT(port, 0);
    {
        // Settings are the address, TLS on, and the generated certificate as the authority the
        // client trusts.
        FirestoreClient client(
            "demo-veltrakin", {"127.0.0.1:" + std::to_string(port), true, certificate.certPem},
            veltrakin::firebase::fixedTokenProvider("player-token"), loop.scheduler());
        loop.await(client.update("listings/a", {{"status", "closed"}}));
    }
    {
        // Locked because the server's threads wrote these fields.
        std::lock_guard lock(recorder.mutex);
        // The project id given to the client becomes the resource name of the default database.
        EXPECT_EQ(recorder.database, "projects/demo-veltrakin/databases/(default)");
        auto prefix = recorder.headers.find("google-cloud-resource-prefix");
        ASSERT_NE(prefix, recorder.headers.end());
        EXPECT_EQ(prefix->second, "projects/demo-veltrakin/databases/(default)");
        auto bearer = recorder.headers.find("authorization");
        ASSERT_NE(bearer, recorder.headers.end());
        EXPECT_EQ(bearer->second, "Bearer player-token");
    }
    server->Shutdown();

    // And the back end in its TLS mode: a live query and a write.
    BackendOptions options;
    options.tlsCert = certificate.certFile;
    options.tlsKey = certificate.keyFile;
    BackendProcess backend(options);
    // The same certificate now serves the back end itself, so the client trusts it as it did the
    // recording server.
    FirestoreClient client(backend.project(), {backend.firestore(), true, certificate.certPem},
                           veltrakin::firebase::fixedTokenProvider("owner"), loop.scheduler());
    std::vector<veltrakin::firebase::QuerySnapshot> snapshots;
    auto subscription =
        client
            .listen({"",
                     "listings",
                     {{"status", FieldFilter::Op::equal, veltrakin::engine::Value("recruiting")}}})
            .listen([&](const veltrakin::firebase::QuerySnapshot& s) { snapshots.push_back(s); });
    ASSERT_TRUE(loop.runUntil([&] { return !snapshots.empty(); }));
    // The first snapshot comes before any listing exists, so it is empty.
    EXPECT_TRUE(snapshots.back().docs.empty());
    // createdAt is left for the server to fill with its time, and it must read back as a time
    // stamp.
    loop.await(client.set("listings/secure", {{"status", "recruiting"}}, {"createdAt"}));
    ASSERT_TRUE(loop.runUntil([&] { return snapshots.back().docs.size() == 1; }));
    EXPECT_TRUE(snapshots.back().docs[0]->fields.at("createdAt").isTimestamp());
    // Cancelled while the client and loop are still alive; the cancel's own result is not awaited.
    subscription.cancel().ignore();
    std::filesystem::remove_all(dir);
}

TEST(FirestoreTls, AnUntrustedCertificateIsRefused) {
    veltrakin::firebase::testing::TestLoop loop;
    std::string dir = veltrakin::firebase::testing::tempDir("firestore-tls-untrusted");
    std::filesystem::create_directories(dir + "/served");
    std::filesystem::create_directories(dir + "/other");
    // Two separately made certificates: the back end serves one, and the client trusts only the
    // other.
    auto served = veltrakin::testing::makeTestCertificate(dir + "/served");
    auto other = veltrakin::testing::makeTestCertificate(dir + "/other");
    BackendOptions options;
    options.tlsCert = served.certFile;
    options.tlsKey = served.keyFile;
    BackendProcess backend(options);
    FirestoreClient client(backend.project(), {backend.firestore(), true, other.certPem},
                           veltrakin::firebase::fixedTokenProvider("owner"), loop.scheduler());
    auto write = client.update("listings/a", {{"status", "closed"}});
    // Waits for the write to settle either way, then requires that it failed.
    ASSERT_TRUE(loop.runUntil([&] { return write.isReady(); }));
    ASSERT_TRUE(write.failed());
    try {
        std::rethrow_exception(write.error());
    } catch (const veltrakin::firebase::FirebaseError& error) {
        // The refused handshake is reported as unavailable; any other exception type escapes the
        // try and fails the test.
        EXPECT_EQ(error.code(), "unavailable");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
