#include "app/matchmaking/data/snapshot_records.h"

#include "app/matchmaking/models/instant.h"
#include "app/matchmaking/models/record_error.h"
#include "app/matchmaking/models/record_reading.h"

namespace veltrakin::matchmaking {

engine::ValueMap withMillisTimes(const engine::ValueMap& data) {
    engine::ValueMap copy = data;
    for (const char* key : {"createdAt", "expiresAt"}) {
        auto it = copy.find(key);
        if (it == copy.end() || !it->second.isTimestamp()) {
            continue;
        }
        const engine::Timestamp stamp = it->second.asTimestamp();
        // Beyond the instant range the product would not fit 64 bits.
        if (stamp.seconds > kMaxInstantMillis / 1000 || stamp.seconds < -kMaxInstantMillis / 1000) {
            throw RecordFormatError(key, "time beyond the instant range");
        }
        it->second = engine::Value(timestampMillis(stamp));
    }
    return copy;
}

std::vector<Listing> listingsOf(const platform::firebase::QuerySnapshot& snapshot) {
    std::vector<Listing> out;
    out.reserve(snapshot.size());
    for (const auto& doc : snapshot.docs) {
        out.push_back(Listing::fromMap(doc.id(), withMillisTimes(doc.data())));
    }
    return out;
}

std::vector<Match> openMatchesOf(const platform::firebase::QuerySnapshot& snapshot) {
    std::vector<Match> out;
    for (const auto& doc : snapshot.docs) {
        Match match = Match::fromMap(doc.id(), doc.data());
        if (match.status == "open") {
            out.push_back(std::move(match));
        }
    }
    return out;
}

std::vector<MatchRequest> requestsOf(const platform::firebase::QuerySnapshot& snapshot) {
    std::vector<MatchRequest> out;
    out.reserve(snapshot.size());
    for (const auto& doc : snapshot.docs) {
        out.push_back(MatchRequest::fromMap(doc.id(), doc.data()));
    }
    return out;
}

}  // namespace veltrakin::matchmaking
