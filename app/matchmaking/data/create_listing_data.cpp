/*
 * Turns a NewListing into the map sent to "createListing". An absent optional text becomes null,
 * the beacon type is sent by its name, and every beacon gets the same fixed time to live.
 */
#include "app/matchmaking/data/create_listing_data.h"

namespace veltrakin::matchmaking {
namespace {

engine::Value textOrNull(const std::optional<std::string>& text) {
    return text ? engine::Value(*text) : engine::Value(nullptr);
}

}  // namespace

engine::Value createListingData(const NewListing& listing) {
    return engine::ValueMap{
        {"activity", listing.activity},
        {"role", listing.role},
        {"language", listing.language},
        {"beaconType", std::string(nameOf(listing.beaconType))},
        {"reward", textOrNull(listing.reward)},
        {"headcount", listing.headcount},
        {"system", textOrNull(listing.system)},
        {"note", listing.note},
        {"ttlHours", 3},
        {"requiresApproval", listing.requiresApproval},
    };
}

}  // namespace veltrakin::matchmaking
