/*
 * Turns a join-request document into a MatchRequest, and maps its status enum to and from the back
 * end's texts. Text fields go through readText with an empty default. The status goes through an
 * exact, case-sensitive match.
 */
#include "app/matchmaking/models/match_request.h"

#include "app/matchmaking/models/record_reading.h"

namespace veltrakin::matchmaking {
namespace {

// Anything but the three exact texts reads as pending, including null (text form "null"), a number
// or "APPROVED".
MatchRequestStatus statusOf(const engine::Value& value) {
    const std::string text = textForm(value);
    if (text == "approved") {
        return MatchRequestStatus::approved;
    }
    if (text == "denied") {
        return MatchRequestStatus::denied;
    }
    if (text == "expired") {
        return MatchRequestStatus::expired;
    }
    return MatchRequestStatus::pending;
}

}  // namespace

// Pending, and any value outside the four enumerators, falls out of the switch and returns
// "pending".
std::string_view nameOf(MatchRequestStatus status) {
    switch (status) {
        case MatchRequestStatus::approved:
            return "approved";
        case MatchRequestStatus::denied:
            return "denied";
        case MatchRequestStatus::expired:
            return "expired";
        case MatchRequestStatus::pending:
            break;
    }
    return "pending";
}

MatchRequest MatchRequest::fromMap(const std::string& id, const engine::ValueMap& data) {
    MatchRequest r;
    r.id = id;
    r.listingId = readText(fieldOf(data, "listingId"), "");
    r.requesterUid = readText(fieldOf(data, "requesterUid"), "");
    r.requesterUsername = readText(fieldOf(data, "requesterUsername"), "");
    r.status = statusOf(fieldOf(data, "status"));
    return r;
}

}  // namespace veltrakin::matchmaking
