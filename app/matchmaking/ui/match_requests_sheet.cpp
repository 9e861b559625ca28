/*
 * Runs the join-requests sheet. showMatchRequestsSheet opens it through the view context, and the
 * sheet's state object builds its rows from the matchmaking state and answers requests. Both
 * accept and decline go through the coroutine answer. It marks the id busy, awaits the back-end
 * call, and then, only while the sheet is still shown, either records the id as done or shows a
 * snack bar. The busy and done sets are the state that rows() and answer share. Each change to
 * them is followed by notifyListeners, so the view asks for rows again.
 */
#include "app/matchmaking/ui/match_requests_sheet.h"

namespace veltrakin::matchmaking {

engine::Future<void> showMatchRequestsSheet(const ViewContext& context, MatchmakingState& state) {
    // Completes when the sheet closes. The arguments carry a raw pointer, and the sheet state
    // keeps a reference, so the MatchmakingState must outlive the sheet.
    return context.openSheet(kMatchRequestsSheet, MatchRequestsArguments{&state}).closed;
}

std::shared_ptr<MatchRequestsSheetState> MatchRequestsSheetState::create(ViewContext context,
                                                                         MatchmakingState& state) {
    // The constructor is private, so this uses new rather than make_shared. The object must live
    // in a shared_ptr because accept and decline call shared_from_this.
    return std::shared_ptr<MatchRequestsSheetState>(
        new MatchRequestsSheetState(std::move(context), state));
}

// Rebuilt on each call from the matchmaking state's current list. A request that leaves that list
// therefore disappears with no step here, and busy marks rows whose answer is in flight.
std::vector<MatchRequestsSheetState::Row> MatchRequestsSheetState::rows() const {
    std::vector<Row> rows;
    const auto& l = context_.language();
    for (auto& request : visibleRequests(state_.requestsForMe(), doneIds_)) {
        auto label = requesterLabel(l, request);
        const bool busy = busyIds_.contains(request.id);
        // The label is computed before the request is moved into the row, because requesterLabel
        // reads the request.
        rows.push_back(Row{std::move(request), std::move(label), busy});
    }
    return rows;
}

void MatchRequestsSheetState::accept(const std::string& requestId) {
    // shared_from_this puts an owning pointer into the coroutine frame. The state therefore stays
    // alive until answer finishes, even if the view lets go of it meanwhile.
    answer(shared_from_this(), requestId, true);
}

void MatchRequestsSheetState::decline(const std::string& requestId) {
    answer(shared_from_this(), requestId, false);
}

engine::Future<void> MatchRequestsSheetState::answer(std::shared_ptr<MatchRequestsSheetState> self,
                                                     std::string requestId, bool accept) {
    // A second tap on the same row while its call runs does nothing, so one id never has two calls
    // in flight.
    if (self->busyIds_.contains(requestId)) {
        co_return;
    }
    self->busyIds_.insert(requestId);
    // Told before the await, so the row shows as busy while the call runs.
    self->notifyListeners();
    bool failed = false;
    try {
        // One named future: g++ 12 destroys a temporary of a conditional
        // expression twice inside co_await.
        engine::Future<void> call;
        if (accept) {
            call = self->state_.approveMatch(requestId);
        } else {
            call = self->state_.denyMatch(requestId);
        }
        co_await call;
    } catch (...) {
        // Any exception, of whatever type, counts as a failure.
        failed = true;
    }
    // The sheet may have closed during the await. In that case no snack bar is shown, no listener
    // is told, and the sets are left as they stand.
    if (!self->context_.stillShown()) {
        co_return;
    }
    // On failure the id only leaves busyIds_, so the row shows again and can be retried. On
    // success it also enters doneIds_, which visibleRequests uses to hide it.
    if (failed) {
        // The texts are read after the await, so the snack bar uses the language current when the
        // call ended.
        const auto texts = self->texts();
        self->context_.showSnackBar(accept ? texts.acceptFailed : texts.declineFailed);
    } else {
        self->doneIds_.insert(requestId);
    }
    self->busyIds_.erase(requestId);
    self->notifyListeners();
}

}  // namespace veltrakin::matchmaking
