// The beacons on the back end: the live list of recruiting beacons, raising
// one, closing one's own and reporting someone else's.
#pragma once

#include <string>
#include <vector>

#include "app/matchmaking/data/unreadable_document.h"
#include "app/matchmaking/models/listing.h"
#include "app/matchmaking/models/new_listing.h"
#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/stream.h"

namespace veltrakin::matchmaking {

class ListingRepository {
  public:
    virtual ~ListingRepository() = default;

    // Every recruiting beacon, one list per snapshot. A document that cannot
    // be read is left out of the list (and named in the diagnostic log); an
    // error event is the listener's own failure, after which later snapshots
    // still arrive.
    virtual engine::Stream<std::vector<Listing>> watchOpenListings() = 0;
    // The documents the latest snapshot of that watch left out (current when
    // its list arrives): a beacon of the player's among them still counts
    // for the limit of one.
    virtual std::vector<UnreadableDocument> unreadableListings() const { return {}; }
    // The new beacon's id.
    virtual engine::Future<std::string> createListing(NewListing listing) = 0;
    virtual engine::Future<void> closeListing(std::string listingId) = 0;
    virtual engine::Future<void> reportListing(std::string listingId) = 0;
};

}  // namespace veltrakin::matchmaking
