/*
 * Turns Firestore query snapshots into records, one document at a time, through readEach. Each
 * kind of record supplies a reader that builds the record, or returns none to drop the document
 * without naming it. A RecordFormatError from a reader moves the document to the unreadable list
 * instead, and the other documents go on being read. Such an error can come from withMillisTimes,
 * fromMap or checkBeaconBounds. Exceptions of any other type are not caught here and end the whole
 * snapshot's read.
 */
#include "app/matchmaking/data/snapshot_records.h"

#include <optional>

#include "app/matchmaking/data/beacon_bounds.h"
#include "app/matchmaking/models/instant.h"
#include "app/matchmaking/models/record_error.h"
#include "app/matchmaking/models/record_reading.h"

namespace veltrakin::matchmaking {
namespace {

// Each document through read (none: not kept); a RecordFormatError leaves
// that document out and names it.
template <typename Record, typename Read>
SnapshotRecords<Record> readEach(const app::firebase::QuerySnapshot& snapshot, Read read) {
    SnapshotRecords<Record> out;
    // The snapshot's size is an upper bound, since documents can only be dropped, never added.
    out.records.reserve(snapshot.size());
    for (const auto& doc : snapshot.docs) {
        try {
            std::optional<Record> record = read(doc);
            if (record) {
                out.records.push_back(std::move(*record));
            }
        } catch (const RecordFormatError& e) {
            const engine::ValueMap& data = doc.data();
            const auto poster = data.find("posterUid");
            // The unreadable entry keeps the document's id, the error's text and its "posterUid".
            // That uid is empty when the field is absent or is not a string, so a player's own
            // broken beacon can still be recognised.
            out.unreadable.push_back({doc.id(), e.what(),
                                      poster != data.end() && poster->second.isString()
                                          ? poster->second.asString()
                                          : std::string()});
        }
    }
    return out;
}

}  // namespace

engine::ValueMap withMillisTimes(const engine::ValueMap& data) {
    engine::ValueMap copy = data;
    // Only these two keys are converted. A key that is absent or holds no time stamp is left as it
    // is, and so is every other field.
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

SnapshotRecords<Listing> listingsOf(const app::firebase::QuerySnapshot& snapshot) {
    return readEach<Listing>(snapshot, [](const app::firebase::QueryDocumentSnapshot& doc) {
        // Times are converted first, so fromMap and checkBeaconBounds both see integer
        // milliseconds. A stamp that is out of range makes the whole beacon unreadable.
        const engine::ValueMap data = withMillisTimes(doc.data());
        Listing listing = Listing::fromMap(doc.id(), data);
        checkBeaconBounds(data, listing);
        return std::optional<Listing>(std::move(listing));
    });
}

SnapshotRecords<Match> openMatchesOf(const app::firebase::QuerySnapshot& snapshot) {
    return readEach<Match>(snapshot, [](const app::firebase::QueryDocumentSnapshot& doc) {
        Match match = Match::fromMap(doc.id(), doc.data());
        // A readable session whose status is anything but "open" is dropped silently; it is not
        // listed as unreadable.
        return match.status == "open" ? std::optional<Match>(std::move(match)) : std::nullopt;
    });
}

SnapshotRecords<MatchRequest> requestsOf(const app::firebase::QuerySnapshot& snapshot) {
    return readEach<MatchRequest>(snapshot, [](const app::firebase::QueryDocumentSnapshot& doc) {
        return std::optional<MatchRequest>(MatchRequest::fromMap(doc.id(), doc.data()));
    });
}

}  // namespace veltrakin::matchmaking
