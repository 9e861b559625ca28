// The join-requests sheet: which requests it lists, how it names each
// requester, and its texts.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "app/l10n/l.h"
#include "app/matchmaking/models/match_request.h"

namespace veltrakin::matchmaking {

// The trimmed user name; else "Player " and the last four characters of the
// user id without its "discord_" prefix.
std::string requesterLabel(const app::L& l, const MatchRequest& request);

// The pending requests not answered from this sheet, in their order.
std::vector<MatchRequest> visibleRequests(const std::vector<MatchRequest>& requestsForMe,
                                          const std::set<std::string>& doneIds);

struct MatchRequestsTexts {
    std::string title;
    std::string empty;
    std::string decline;
    std::string accept;
    std::string acceptFailed;   // snack bar
    std::string declineFailed;  // snack bar
};

MatchRequestsTexts matchRequestsTexts(const app::L& l);

}  // namespace veltrakin::matchmaking
