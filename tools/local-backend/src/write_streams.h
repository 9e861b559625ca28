#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <google/firestore/v1/firestore.pb.h>

namespace veltrakin::backend {

namespace fs = google::firestore::v1;

// The streams handed out by Firestore's Write call. Each has an id and one
// token per response; the client acknowledges responses by sending the token
// of the latest one it read, and may resume the stream on a new call from any
// token not older than the last one it acknowledged. Responses after that
// token are kept until acknowledged, so a resumed stream sends them again.
class WriteStreams {
  public:
    struct Opened {
        std::string id;
        std::string token;
    };
    // A new stream for the caller `owner`, attached to the calling Write call.
    Opened open(const std::string& owner);
    // Attaches a call to the stream, acknowledges `token` and gives the
    // responses issued after it; nothing
    // when the stream is unknown, belongs to another caller, or the token is
    // stale (older than the last acknowledged) or was never issued.
    std::optional<std::vector<fs::WriteResponse>> resume(const std::string& id,
                                                         const std::string& owner,
                                                         const std::string& token);
    // The same check for a token carried by a write on a live stream.
    bool acknowledge(const std::string& id, const std::string& token);
    // Gives `response` the stream's next token and keeps it until acknowledged;
    // false when too many responses wait for an acknowledgement.
    bool record(const std::string& id, fs::WriteResponse& response);
    // The call ends: the stream stays, to be resumed.
    void detach(const std::string& id);
    // The stream failed: it is forgotten.
    void close(const std::string& id);

    // Bounds on what is kept: streams no call is attached to (oldest dropped
    // first) and responses waiting for an acknowledgement on one stream.
    static constexpr std::size_t kMaxStreams = 256;
    static constexpr std::size_t kMaxUnacknowledged = 1000;

  private:
    struct State {
        std::string owner;
        int calls = 0;
        std::uint64_t acknowledged = 0;
        std::uint64_t issued = 0;
        std::deque<fs::WriteResponse> unacknowledged;  // tokens acknowledged+1 … issued
    };
    std::optional<std::uint64_t> sequenceOf(const std::string& id, const std::string& token) const;
    bool acknowledgeLocked(State& state, const std::string& id, const std::string& token);
    std::string tokenFor(const std::string& id, std::uint64_t sequence) const;
    void dropIdleStreams();

    std::mutex mutex_;
    std::map<std::string, State> streams_;
    std::deque<std::string> order_;  // ids, oldest first
};

}  // namespace veltrakin::backend
