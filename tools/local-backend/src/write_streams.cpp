/*
 * Keeps, under one mutex, the state of each Firestore Write stream: its owner, how many calls are
 * attached to it, and the responses issued but not yet acknowledged. A token is the stream id, a
 * dot and a decimal sequence number. open hands out sequence 0, record hands out 1, 2 and so on,
 * and acknowledging a token pops the kept responses up to it from the front of the queue. resume
 * and detach count attached calls up and down. Once more than kMaxStreams are kept, streams with
 * no attached call are dropped, oldest first by order_, and close removes one outright.
 */
#include "write_streams.h"

#include <algorithm>
#include <charconv>

#include "crypto.h"

namespace veltrakin::backend {

// For stream "abc" and sequence 5 this gives "abc.5", which sequenceOf splits back into 5.
std::string WriteStreams::tokenFor(const std::string& id, std::uint64_t sequence) const {
    return id + "." + std::to_string(sequence);
}

std::optional<std::uint64_t> WriteStreams::sequenceOf(const std::string& id,
                                                      const std::string& token) const {
    // The token must start with the id, have a dot right after it and have at least one character
    // after the dot, so for id "abc" both "abc." and "abd.3" give nothing.
    if (token.size() <= id.size() + 1 || token.compare(0, id.size(), id) != 0 ||
        token[id.size()] != '.') {
        return std::nullopt;
    }
    std::uint64_t sequence = 0;
    const char* first = token.data() + id.size() + 1;
    const char* last = token.data() + token.size();
    // from_chars reads only decimal digits, with no sign or spaces, and fails past 64 bits; end !=
    // last refuses trailing text such as "abc.3x".
    auto [end, error] = std::from_chars(first, last, sequence);
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return sequence;
}

WriteStreams::Opened WriteStreams::open(const std::string& owner) {
    std::lock_guard lock(mutex_);
    std::string id;
    do {
        // Draws again while the id is taken, so a new stream never overwrites another's state.
        id = randomId(24);
    } while (streams_.count(id));
    State& state = streams_[id];
    state.owner = owner;
    // The opening call counts as attached, so the trim below cannot drop the stream it has just
    // made.
    state.calls = 1;
    order_.push_back(id);
    dropIdleStreams();
    return {id, tokenFor(id, 0)};
}

void WriteStreams::dropIdleStreams() {
    // Starts from the oldest id and stops once the count is back to kMaxStreams; attached streams
    // are skipped, so while many calls are live the count can stay above the bound.
    for (auto it = order_.begin(); it != order_.end() && order_.size() > kMaxStreams;) {
        if (streams_.at(*it).calls > 0) {
            ++it;
            continue;
        }
        streams_.erase(*it);
        it = order_.erase(it);
    }
}

bool WriteStreams::acknowledgeLocked(State& state, const std::string& id,
                                     const std::string& token) {
    auto sequence = sequenceOf(id, token);
    // Accepts acknowledged <= sequence <= issued: with acknowledged 2 and issued 5, tokens 2 to 5
    // pass and 1 or 6 fail; resending token 2 passes and pops nothing.
    if (!sequence || *sequence < state.acknowledged || *sequence > state.issued) {
        return false;
    }
    // Relies on the deque holding tokens acknowledged+1 to issued in order: with acknowledged 2
    // and sequence 4, the responses for 3 and 4 are popped and 5 stays.
    while (state.acknowledged < *sequence) {
        state.unacknowledged.pop_front();
        ++state.acknowledged;
    }
    return true;
}

std::optional<std::vector<fs::WriteResponse>> WriteStreams::resume(const std::string& id,
                                                                   const std::string& owner,
                                                                   const std::string& token) {
    std::lock_guard lock(mutex_);
    auto it = streams_.find(id);
    if (it == streams_.end() || it->second.owner != owner ||
        !acknowledgeLocked(it->second, id, token)) {
        return std::nullopt;
    }
    // The call is attached only after the checks pass, so a refused resume leaves calls unchanged.
    ++it->second.calls;
    const auto& kept = it->second.unacknowledged;
    // Returns a copy, so the responses can be sent again after the lock is released.
    return std::vector<fs::WriteResponse>(kept.begin(), kept.end());
}

bool WriteStreams::acknowledge(const std::string& id, const std::string& token) {
    std::lock_guard lock(mutex_);
    auto it = streams_.find(id);
    // Unlike resume, there is no owner check and calls stays as it is.
    return it != streams_.end() && acknowledgeLocked(it->second, id, token);
}

bool WriteStreams::record(const std::string& id, fs::WriteResponse& response) {
    std::lock_guard lock(mutex_);
    auto it = streams_.find(id);
    // When the stream is unknown or already full, the response gets no token and nothing is kept.
    if (it == streams_.end() || it->second.unacknowledged.size() >= kMaxUnacknowledged) {
        return false;
    }
    State& state = it->second;
    // The pre-increment gives the first recorded response sequence 1, because 0 is the token open
    // returned.
    response.set_stream_token(tokenFor(id, ++state.issued));
    state.unacknowledged.push_back(response);
    return true;
}

void WriteStreams::detach(const std::string& id) {
    std::lock_guard lock(mutex_);
    // Stops at zero, so a second detach cannot make calls negative.
    if (auto it = streams_.find(id); it != streams_.end() && it->second.calls > 0) {
        --it->second.calls;
    }
    // A stream that has just gone idle may be dropped here if more than kMaxStreams are kept.
    dropIdleStreams();
}

void WriteStreams::close(const std::string& id) {
    std::lock_guard lock(mutex_);
    if (streams_.erase(id)) {
        // Each id in streams_ is in order_ once, so find succeeds whenever erase removed
        // something.
        order_.erase(std::find(order_.begin(), order_.end(), id));
    }
}

}  // namespace veltrakin::backend
