/*
 * Implements CrewEventDetector::update by reducing each pass to two id sets and comparing them
 * with the sets kept from the last ready pass. The first set holds the pending requests addressed
 * to the player. The second holds other people's open sessions the player belongs to. The kept
 * sets are optional, so the first ready pass after start or after a change of user only records
 * them. Unreadable session ids are kept apart, so a session never counts as new just for changing
 * readability.
 */
#include "app/desktop_background/crew_event_detector.h"

#include <algorithm>
#include <map>

namespace veltrakin::desktop_background {

namespace {

using matchmaking::Match;
using matchmaking::MatchRequest;
using matchmaking::MatchRequestStatus;

// Pending requests in stream order, with duplicate ids dropped. Events follow `order`, and each
// one names the last record seen with that id.
struct PendingRequests {
    std::vector<std::string> order;                 // first appearance of each id
    std::map<std::string, std::string> usernameOf;  // the latest record's name
};

PendingRequests pendingOf(const std::vector<MatchRequest>& requests) {
    PendingRequests pending;
    for (const MatchRequest& request : requests) {
        if (request.status != MatchRequestStatus::pending) {
            continue;
        }
        // A repeated id keeps its first position, but the next line overwrites its name. For
        // records a:"x", b:"y", a:"z", the order is a, b and a's name is "z".
        if (pending.usernameOf.find(request.id) == pending.usernameOf.end()) {
            pending.order.push_back(request.id);
        }
        pending.usernameOf[request.id] = request.requesterUsername;
    }
    return pending;
}

// Each qualifying id appears once, in the order of `matches`. The player's own sessions never
// count as joined.
std::vector<std::string> joinedOf(const std::vector<Match>& matches, const std::string& uid) {
    std::vector<std::string> joined;
    for (const Match& match : matches) {
        const bool member = std::find(match.memberUids.begin(), match.memberUids.end(), uid) !=
                            match.memberUids.end();
        if (match.status == "open" && match.posterUid != uid && member &&
            std::find(joined.begin(), joined.end(), match.id) == joined.end()) {
            joined.push_back(match.id);
        }
    }
    return joined;
}

}  // namespace

std::vector<CrewEvent> CrewEventDetector::update(
    const std::vector<Match>& myMatches, bool ready, const std::vector<MatchRequest>& requestsForMe,
    const std::optional<std::string>& uid, const std::vector<std::string>& unreadableMatchIds) {
    // Signing out forgets everything, so the next sign-in starts with a recording-only pass, even
    // for the same user.
    if (!uid) {
        lastUid_.reset();
        lastPendingIds_.reset();
        lastJoinedIds_.reset();
        lastUnreadableIds_.clear();
        return {};
    }
    if (uid != lastUid_) {
        lastUid_ = uid;
        lastPendingIds_.reset();
        lastJoinedIds_.reset();
        lastUnreadableIds_.clear();
    }
    // A pass that is not ready keeps the sets, so events are judged against the last ready pass.
    if (!ready) {
        return {};
    }

    const PendingRequests pending = pendingOf(requestsForMe);
    const std::vector<std::string> joined = joinedOf(myMatches, *uid);

    const std::optional<std::set<std::string>> previousPending = std::move(lastPendingIds_);
    const std::optional<std::set<std::string>> previousJoined = std::move(lastJoinedIds_);
    const std::set<std::string> previousUnreadable = std::move(lastUnreadableIds_);
    lastPendingIds_.emplace(pending.order.begin(), pending.order.end());
    lastJoinedIds_.emplace(joined.begin(), joined.end());
    lastUnreadableIds_ = {unreadableMatchIds.begin(), unreadableMatchIds.end()};
    // A session that was joined and is now unreadable stays joined, so it raises no JoinedEvent
    // when it turns readable again.
    if (previousJoined) {
        for (const std::string& id : *previousJoined) {
            if (lastUnreadableIds_.count(id) != 0) {
                lastJoinedIds_->insert(id);  // unknown for now: still joined
            }
        }
    }
    if (!previousPending || !previousJoined) {
        return {};
    }

    std::vector<CrewEvent> events;
    for (const std::string& id : pending.order) {
        if (previousPending->count(id) == 0) {
            events.emplace_back(NewRequestEvent{pending.usernameOf.at(id)});
        }
    }
    for (const std::string& id : joined) {
        // A session that was unreadable at the last ready pass is not reported, because its
        // membership could not be seen then.
        if (previousJoined->count(id) == 0 && previousUnreadable.count(id) == 0) {
            events.emplace_back(JoinedEvent{});
        }
    }
    return events;
}

}  // namespace veltrakin::desktop_background
