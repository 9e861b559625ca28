/*
 * Exercises the Firestore Write stream the way a standard client drives it. WriteCall opens one
 * authorised bidirectional call. handshake sends the database-naming first message and reads back
 * a stream id and token. send posts writes carrying the latest token read as an acknowledgement.
 * next, end and close read answers and the final status. The tests check ordered answers with
 * fresh tokens and commit times, that a failed write ends the stream with its status, that a
 * resumed stream replays unacknowledged answers, that increments saturate, which timestamps are
 * refused, and that writes reach other listeners.
 */
#include <limits>

#include <gtest/gtest.h>

#include "backend_suite.h"

using namespace veltrakin::testing;

namespace {

// One call of Firestore's Write stream, as a standard client drives it.
class WriteCall {
  public:
    // The token is attached to the context before Write starts the call, because gRPC sends a
    // call's metadata when it opens.
    WriteCall(BackendProcess& b, const std::string& token) : b_(b), stub_(firestoreStub(b)) {
        authorize(context_, token);
        stream_ = stub_->Write(&context_);
    }
    // The first message: a new stream, or `streamId` resumed from `token`.
    fs::WriteResponse handshake(const std::string& streamId = "", const std::string& token = "") {
        sendFirst(streamId, token);
        return next();
    }
    // Only the first message names the database. Empty id and token ask for a new stream. Tests
    // that expect the server to refuse the resume call this directly, with no read after it.
    void sendFirst(const std::string& streamId, const std::string& token) {
        fs::WriteRequest request;
        request.set_database("projects/" + b_.project() + "/databases/(default)");
        request.set_stream_id(streamId);
        request.set_stream_token(token);
        EXPECT_TRUE(stream_->Write(request));
    }
    // The token acknowledges every answer up to the one that issued it. Later messages leave the
    // database and stream id unset.
    void send(const std::vector<fs::Write>& writes, const std::string& token) {
        fs::WriteRequest request;
        for (const auto& w : writes) {
            *request.add_writes() = w;
        }
        request.set_stream_token(token);
        EXPECT_TRUE(stream_->Write(request));
    }
    fs::WriteResponse next() {
        fs::WriteResponse response;
        EXPECT_TRUE(stream_->Read(&response)) << "the stream ended early";
        return response;
    }
    // Reads until the server ends the call, and gives its status.
    grpc::Status end() {
        fs::WriteResponse ignored;
        // Answers still in flight are drained, so Finish can return the server's closing status.
        while (stream_->Read(&ignored)) {
        }
        return stream_->Finish();
    }
    // Ends the call from this side, as a client going away does.
    grpc::Status close() {
        // WritesDone half-closes the call. The server then finishes it, and end collects the
        // status.
        stream_->WritesDone();
        return end();
    }

  private:
    BackendProcess& b_;
    std::unique_ptr<fs::Firestore::Stub> stub_;
    // context_ is declared before stream_, so it is destroyed after it. The stream uses this
    // context for its whole life.
    grpc::ClientContext context_;
    std::unique_ptr<grpc::ClientReaderWriter<fs::WriteRequest, fs::WriteResponse>> stream_;
};

class FirestoreWrite : public TwoPlayerSuite {
  protected:
    void SetUp() override {
        put(*backend, "listings/alices", {{"posterUid", alice->uid}, {"status", "recruiting"}});
    }
    fs::Write closeBeacon() {
        return updateWrite(*backend, "listings/alices", {{"status", "closed"}}, {"status"});
    }
};

// Comparisons work at microsecond precision, and nanos below a microsecond are dropped. For
// example, 2 seconds and 1500 nanos give 2'000'001.
std::int64_t micros(const google::protobuf::Timestamp& t) {
    return t.seconds() * 1'000'000 + t.nanos() / 1000;
}

TEST_F(FirestoreWrite, HandshakeThenWritesAnsweredInOrder) {
    auto& b = *backend;
    WriteCall call(b, alice->idToken);
    auto hello = call.handshake();
    // The handshake answer carries a stream id and a first token, and no write results.
    ASSERT_FALSE(hello.stream_id().empty());
    ASSERT_FALSE(hello.stream_token().empty());
    EXPECT_EQ(hello.write_results_size(), 0);

    // Two writes sent before reading either answer, each with the latest token read.
    call.send({closeBeacon()}, hello.stream_token());
    // Both sends carry hello's token, because neither answer has been read yet. The stream must
    // still answer each in order.
    call.send({reportWrite(b, "alices", alice->uid)}, hello.stream_token());
    auto first = call.next();
    auto second = call.next();
    for (const auto* r : {&first, &second}) {
        // Only the handshake carries the stream id. Each later answer carries just a new token.
        EXPECT_TRUE(r->stream_id().empty());
        EXPECT_FALSE(r->stream_token().empty());
        ASSERT_EQ(r->write_results_size(), 1);
        // Each write's update time is its commit's time.
        EXPECT_EQ(micros(r->write_results(0).update_time()), micros(r->commit_time()));
    }
    EXPECT_NE(first.stream_token(), second.stream_token());
    EXPECT_NE(first.stream_token(), hello.stream_token());
    // Each answer gets a distinct token, and the second commit happens strictly after the first.
    EXPECT_LT(micros(first.commit_time()), micros(second.commit_time()));
    // The report's request-time transform is answered with the commit time.
    ASSERT_EQ(second.write_results(0).transform_results_size(), 1);
    EXPECT_EQ(micros(second.write_results(0).transform_results(0).timestamp_value()),
              micros(second.commit_time()));
    EXPECT_TRUE(call.close().ok());

    auto beacon = getAsOwner(b, "listings/alices");
    ASSERT_TRUE(beacon);
    EXPECT_EQ(textOf(*beacon, "status"), "closed");
    // Both writes persisted: the beacon is closed and the report document exists.
    EXPECT_TRUE(getAsOwner(b, "listings/alices/reports/" + alice->uid));
}

TEST_F(FirestoreWrite, AFailedWriteEndsTheStreamWithItsStatusAndWritesNothing) {
    auto& b = *backend;
    const WriteCase cases[] = {
        {"refused by the rules", bob->idToken, closeBeacon(), grpc::StatusCode::PERMISSION_DENIED},
        {"missing document", alice->idToken,
         updateWrite(b, "listings/none", {{"status", "closed"}}, {"status"}),
         grpc::StatusCode::NOT_FOUND},
    };
    // Each case opens its own call, because a failed write ends the stream it was sent on.
    for (auto& c : cases) {
        WriteCall call(b, c.token);
        auto hello = call.handshake();
        call.send({c.write}, hello.stream_token());
        // The stream ends with the failing write's own status, not a generic error.
        EXPECT_EQ(call.end().error_code(), c.code) << c.what;
    }
    auto beacon = getAsOwner(b, "listings/alices");
    ASSERT_TRUE(beacon);
    EXPECT_EQ(textOf(*beacon, "status"), "recruiting");
    // Neither refused write left a trace: the beacon is still recruiting and no missing document
    // was created.
    EXPECT_FALSE(getAsOwner(b, "listings/none"));
}

TEST_F(FirestoreWrite, AResumedStreamResendsWhatWasNotAcknowledgedAndRefusesStaleTokens) {
    auto& b = *backend;
    std::string id, helloToken, writtenToken;
    {
        WriteCall call(b, alice->idToken);
        auto hello = call.handshake();
        id = hello.stream_id();
        helloToken = hello.stream_token();
        call.send({closeBeacon()}, helloToken);
        // writtenToken is never sent back, so the close write's answer stays unacknowledged.
        writtenToken = call.next().stream_token();
        EXPECT_TRUE(call.close().ok());
    }
    {
        // From the handshake's token: the write's answer was never acknowledged.
        WriteCall call(b, alice->idToken);
        // Resuming from the handshake's token tells the server that nothing after it was received.
        auto hello = call.handshake(id, helloToken);
        EXPECT_EQ(hello.stream_id(), id);
        auto again = call.next();
        // The replayed answer is the same one, with the same token.
        EXPECT_EQ(again.stream_token(), writtenToken);
        EXPECT_EQ(again.write_results_size(), 1);
        // Acknowledges it with the next write.
        put(b, "listings/resumed", {{"posterUid", "someone"}, {"status", "recruiting"}});
        // Sending writtenToken acknowledges the replayed answer, which makes helloToken stale for
        // later resumes.
        call.send({reportWrite(b, "resumed", alice->uid)}, writtenToken);
        EXPECT_FALSE(call.next().stream_token().empty());
        EXPECT_TRUE(call.close().ok());
    }
    // Every case opens a fresh call and sends only the first message. The server must end the call
    // with INVALID_ARGUMENT instead of answering.
    struct Case {
        const char* what;
        std::string token;
        std::string streamId;
        std::string streamToken;
    } refused[] = {
        {"token older than the last acknowledged", alice->idToken, id, helloToken},
        {"token never issued", alice->idToken, id, id + ".99"},
        {"another caller's stream", bob->idToken, id, writtenToken},
        {"unknown stream", alice->idToken, "nope", "nope.0"},
    };
    for (auto& c : refused) {
        WriteCall call(b, c.token);
        call.sendFirst(c.streamId, c.streamToken);
        EXPECT_EQ(call.end().error_code(), grpc::StatusCode::INVALID_ARGUMENT) << c.what;
    }
}

TEST_F(FirestoreWrite, TransformsApplyAsInCommitAndIntegerOverflowSaturates) {
    auto& b = *backend;
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    // Seeds counters/c with values one step from each integer limit, plus an ordinary 40.
    fs::Write seed = updateWrite(b, "counters/c", {{"label", "c"}}, {}, false);
    (*seed.mutable_update()->mutable_fields())["high"].set_integer_value(kMax - 1);
    (*seed.mutable_update()->mutable_fields())["low"].set_integer_value(kMin + 1);
    (*seed.mutable_update()->mutable_fields())["mid"].set_integer_value(40);
    fs::Write bump;
    bump.mutable_transform()->set_document(documentName(b, "counters/c"));
    // Transform results come back in this order: high, low, mid.
    for (auto [field, by] : {std::pair{"high", std::int64_t{5}}, std::pair{"low", std::int64_t{-5}},
                             std::pair{"mid", std::int64_t{2}}}) {
        auto* t = bump.mutable_transform()->add_field_transforms();
        t->set_field_path(field);
        t->mutable_increment()->set_integer_value(by);
    }
    WriteCall call(b, "owner");
    auto hello = call.handshake();
    // Seed and increment travel in one message, so the increments apply on top of the seeded
    // values in the same commit.
    call.send({seed, bump}, hello.stream_token());
    auto answer = call.next();
    ASSERT_EQ(answer.write_results_size(), 2);
    const auto& results = answer.write_results(1).transform_results();
    ASSERT_EQ(results.size(), 3);
    // kMax-1 plus 5 stops at kMax, kMin+1 minus 5 stops at kMin, and 40 plus 2 is 42.
    EXPECT_EQ(results[0].integer_value(), kMax);
    EXPECT_EQ(results[1].integer_value(), kMin);
    EXPECT_EQ(results[2].integer_value(), 42);
    EXPECT_TRUE(call.close().ok());
    auto doc = getAsOwner(b, "counters/c");
    ASSERT_TRUE(doc);
    // The stored value is the saturated one too, not only the reported result.
    EXPECT_EQ(doc->fields().at("high").integer_value(), kMax);
    EXPECT_EQ(textOf(*doc, "label"), "c");
}

TEST_F(FirestoreWrite, TimeStampsOutsideTheYears1To9999AreRefused) {
    auto& b = *backend;
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    // Builds a full write of stamps/s whose at field holds the given timestamp.
    auto withStamp = [&](std::int64_t seconds, int nanos) {
        fs::Write w = updateWrite(b, "stamps/s", {{"label", "s"}}, {}, false);
        auto* t = (*w.mutable_update()->mutable_fields())["at"].mutable_timestamp_value();
        t->set_seconds(seconds);
        t->set_nanos(nanos);
        return w;
    };
    fs::Write inArray = withStamp(0, 0);
    // stamp copies at's timestamp and sets its seconds to kMax. Adding it to at's array then
    // replaces the timestamp, leaving an array that holds one out-of-range value.
    auto& at = (*inArray.mutable_update()->mutable_fields())["at"];
    fs::Value stamp = at;
    stamp.mutable_timestamp_value()->set_seconds(kMax);
    *at.mutable_array_value()->add_values() = stamp;
    fs::Write appended = updateWrite(b, "stamps/s", {{"label", "s"}}, {}, false);
    // The same out-of-range stamp, this time appended to seen by a transform rather than written
    // directly.
    auto* append = appended.add_update_transforms();
    append->set_field_path("seen");
    *append->mutable_append_missing_elements()->add_values() = stamp;
    fs::Write precondition = updateWrite(b, "listings/alices", {{"status", "closed"}}, {"status"});
    // The out-of-range time sits in the precondition only; the update itself is an ordinary close.
    precondition.mutable_current_document()->mutable_update_time()->set_seconds(kMax);
    // The only accepted case is one nanosecond before the seconds value of the first refused case.
    const WriteCase cases[] = {
        {"seconds past 9999", "owner", withStamp(253'402'300'800, 0),
         grpc::StatusCode::INVALID_ARGUMENT},
        {"the largest seconds", "owner", withStamp(kMax, 0), grpc::StatusCode::INVALID_ARGUMENT},
        {"before year 1", "owner", withStamp(-62'135'596'801, 0),
         grpc::StatusCode::INVALID_ARGUMENT},
        {"negative nanoseconds", "owner", withStamp(0, -1), grpc::StatusCode::INVALID_ARGUMENT},
        {"inside an array", "owner", inArray, grpc::StatusCode::INVALID_ARGUMENT},
        {"appended by a transform", "owner", appended, grpc::StatusCode::INVALID_ARGUMENT},
        {"as a precondition", alice->idToken, precondition, grpc::StatusCode::INVALID_ARGUMENT},
        {"the last instant of 9999", "owner", withStamp(253'402'300'799, 999'999'999),
         grpc::StatusCode::OK},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commit(b, c.token, {c.write}).error_code(), c.code) << c.what;
    }
    auto doc = getAsOwner(b, "stamps/s");
    ASSERT_TRUE(doc);
    // Only the last case reached the document, so at holds its seconds.
    EXPECT_EQ(doc->fields().at("at").timestamp_value().seconds(), 253'402'300'799);
    // The refused precondition left the beacon recruiting.
    EXPECT_EQ(textOf(*getAsOwner(b, "listings/alices"), "status"), "recruiting");
}

TEST_F(FirestoreWrite, AWriteReachesAnotherClientsListener) {
    auto& b = *backend;
    Listener listener(b);  // signed out: open beacons only
    listener.add(openListingsTarget(b, 1));
    // at marks the first snapshot, so the later wait looks only for a newer one.
    std::size_t at = listener.waitForSnapshot(0);
    ASSERT_TRUE(listener.documents(1).count(documentName(b, "listings/alices")));

    WriteCall call(b, alice->idToken);
    auto hello = call.handshake();
    call.send({closeBeacon()}, hello.stream_token());
    // The write's answer is read first, so the commit is done before the listener is checked.
    call.next();
    listener.waitForSnapshot(at);
    // The closed beacon drops out of the open-listings query seen by the signed-out listener.
    EXPECT_FALSE(listener.documents(1).count(documentName(b, "listings/alices")));
    EXPECT_TRUE(call.close().ok());
}

}  // namespace
