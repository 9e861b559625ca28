// Turns successive versions of the player's sessions and requests into crew
// events: a join request addressed to the player that appeared, or a session
// of someone else the player became a member of. The first ready pass for a
// user only records what is there, so nothing that existed at start or at
// sign-in raises an event.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/matchmaking/models/match.h"
#include "app/matchmaking/models/match_request.h"

namespace veltrakin::desktop_background {

// A join request addressed to the player appeared.
struct NewRequestEvent {
    std::string requesterUsername;  // as the request holds it; may be empty
    bool operator==(const NewRequestEvent&) const = default;
};

// The player became a member of someone else's open session.
struct JoinedEvent {
    bool operator==(const JoinedEvent&) const = default;
};

using CrewEvent = std::variant<NewRequestEvent, JoinedEvent>;

class CrewEventDetector {
  public:
    // `ready`: the sessions and the requests of the current user have both
    // been delivered at least once. `uid`: none when nobody is signed in.
    // `unreadableMatchIds`: the player's sessions the stream left out as
    // unreadable. A session is not new for turning readable: one that was
    // unreadable at the last ready pass raises nothing when it shows, and a
    // joined one that turns unreadable stays joined meanwhile.
    std::vector<CrewEvent> update(const std::vector<matchmaking::Match>& myMatches, bool ready,
                                  const std::vector<matchmaking::MatchRequest>& requestsForMe,
                                  const std::optional<std::string>& uid,
                                  const std::vector<std::string>& unreadableMatchIds = {});

  private:
    std::optional<std::string> lastUid_;
    std::optional<std::set<std::string>> lastPendingIds_;
    std::optional<std::set<std::string>> lastJoinedIds_;
    std::set<std::string> lastUnreadableIds_;
};

}  // namespace veltrakin::desktop_background
