/*
 * Reads a match document into a Match and answers two questions about it: whether a seat is free,
 * and whether the session counts as in progress, which prefers the written listing status and
 * otherwise treats a full session as in session.
 */
#include "app/matchmaking/models/match.h"

#include "app/matchmaking/models/record_reading.h"

namespace veltrakin::matchmaking {

Match Match::fromMap(const std::string& id, const engine::ValueMap& data) {
    Match m;
    m.id = id;
    m.listingId = readText(fieldOf(data, "listingId"), "");
    m.posterUid = readText(fieldOf(data, "posterUid"), "");
    const auto& members = fieldOf(data, "memberUids");
    // A non-list value leaves no members, and entries that are not text are skipped.
    if (members.isList()) {
        for (const auto& member : members.asList()) {
            if (member.isString()) {
                m.memberUids.push_back(member.asString());
            }
        }
    }
    m.voiceChannelId = readText(fieldOf(data, "voiceChannelId"), "");
    m.status = readText(fieldOf(data, "status"), "open");
    // The headcount defaults to 0, which hasFreeSeat treats as no free seat.
    m.headcount = readIntegerPart(fieldOf(data, "headcount"), 0, "headcount");
    const auto& listingStatus = fieldOf(data, "listingStatus");
    if (listingStatus.isString()) {
        m.listingStatus = listingStatus.asString();
    }
    return m;
}

bool Match::hasFreeSeat() const {
    // The unsigned comparison is only reached once headcount is positive; example: headcount 4
    // with 3 members leaves a free seat.
    return headcount > 0 &&
           static_cast<std::uint64_t>(memberUids.size()) < static_cast<std::uint64_t>(headcount);
}

bool Match::isInSession() const {
    // A written listingStatus decides alone; without it, a match with headcount 0 or with all
    // seats taken counts as in session.
    if (listingStatus) {
        return *listingStatus == "inSession";
    }
    return !hasFreeSeat();
}

}  // namespace veltrakin::matchmaking
