// The join-requests sheet's state and its accept and decline actions.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/matchmaking/matchmaking_state.h"
#include "app/matchmaking/ui/controls/view_context.h"
#include "app/matchmaking/ui/match_requests_rules.h"
#include "veltrakin/engine/async/change_notifier.h"

namespace veltrakin::matchmaking {

inline constexpr const char* kMatchRequestsSheet = "matchRequests";

struct MatchRequestsArguments {
    MatchmakingState* state;
};

engine::Future<void> showMatchRequestsSheet(const ViewContext& context, MatchmakingState& state);

class MatchRequestsSheetState : public engine::ChangeNotifier,
                                public std::enable_shared_from_this<MatchRequestsSheetState> {
  public:
    struct Row {
        MatchRequest request;
        std::string label;
        bool busy;
    };

    // The sheet's context. The id sets start empty and live with the sheet.
    static std::shared_ptr<MatchRequestsSheetState> create(ViewContext context,
                                                           MatchmakingState& state);

    // The rows to show now, from the matchmaking state's current list.
    std::vector<Row> rows() const;
    MatchRequestsTexts texts() const { return matchRequestsTexts(context_.language()); }

    void accept(const std::string& requestId);
    void decline(const std::string& requestId);

  private:
    MatchRequestsSheetState(ViewContext context, MatchmakingState& state)
        : context_(std::move(context)), state_(state) {}
    static engine::Future<void> answer(std::shared_ptr<MatchRequestsSheetState> self,
                                       std::string requestId, bool accept);

    ViewContext context_;
    MatchmakingState& state_;
    std::set<std::string> busyIds_;
    std::set<std::string> doneIds_;
};

}  // namespace veltrakin::matchmaking
