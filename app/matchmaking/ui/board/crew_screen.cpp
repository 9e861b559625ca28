/*
 * Holds the crew board screen's view state and turns gestures into calls on the shared
 * MatchmakingState. The width picks the wide or narrow layout, which decides whether a card tap
 * selects in place or pushes a detail page. Asynchronous work (refresh, posting, channel actions,
 * closing, reporting) runs in coroutines that hold a shared_ptr to their owner, keeping it alive
 * across each await, and that check the view is still shown before touching the UI afterwards.
 */
#include "app/matchmaking/ui/board/crew_screen.h"

#include "app/matchmaking/ui/board/beacon_rules.h"
#include "app/matchmaking/ui/board/board_rules.h"
#include "app/matchmaking/ui/board/join_flow.h"
#include "app/matchmaking/ui/board/post_form.h"
#include "app/matchmaking/ui/discord_required_sheet.h"
#include "app/matchmaking/ui/login_screen.h"

namespace veltrakin::matchmaking {

// create hands back shared ownership, which pull() needs: shared_from_this throws on an object no
// shared_ptr owns.
std::shared_ptr<PullToRefresh> PullToRefresh::create(
    StillShown shown, std::function<engine::Future<void>()> refresh) {
    return std::shared_ptr<PullToRefresh>(new PullToRefresh(std::move(shown), std::move(refresh)));
}

void PullToRefresh::pull() {
    // A pull during a refresh is ignored, so only one refresh runs at a time; listeners see
    // refreshing turn on before the work starts.
    if (refreshing_) {
        return;
    }
    refreshing_ = true;
    notifyListeners();
    // run holds its own shared_ptr copy, so the object lives until the refresh ends even if the
    // screen lets go of it.
    run(shared_from_this());
}

engine::Future<void> PullToRefresh::run(std::shared_ptr<PullToRefresh> self) {
    try {
        auto refreshed = self->refresh_();
        co_await refreshed;
    } catch (...) {
        // The board shows a failed resubscription through the state.
    }
    // Reached even when refresh threw, so the spinner always stops; listeners are told only while
    // the view is still shown.
    self->refreshing_ = false;
    if (self->shown_.shown()) {
        self->notifyListeners();
    }
}

// pull_ reads the member context_, so context_ must be declared before pull_; the refresh lambda
// holds state by reference, so the MatchmakingState must outlive the screen.
CrewScreenState::CrewScreenState(ViewContext context, MatchmakingState& state,
                                 std::shared_ptr<UrlOpener> opener, VoiceChannelSettings settings)
    : context_(std::move(context)),
      state_(state),
      opener_(std::move(opener)),
      settings_(std::move(settings)),
      pull_(PullToRefresh::create(context_.token(), [&state] { return state.refresh(); })) {}

std::shared_ptr<CrewScreenState> CrewScreenState::create(ViewContext context,
                                                         MatchmakingState& state,
                                                         std::shared_ptr<UrlOpener> opener,
                                                         VoiceChannelSettings settings) {
    return std::shared_ptr<CrewScreenState>(
        new CrewScreenState(std::move(context), state, std::move(opener), std::move(settings)));
}

void CrewScreenState::setWidth(double width) {
    const bool wasWide = wide();
    width_ = width;
    // Notifies only when the breakpoint is crossed: 900 to 950 stays narrow and is silent, while
    // 1000 to 1001 turns wide.
    if (wasWide != wide()) {
        notifyListeners();
    }
}

bool CrewScreenState::wide() const {
    return isWideLayout(width_);
}

void CrewScreenState::select(const std::string& id) {
    selectedId_ = id;
    notifyListeners();
}

void CrewScreenState::clearSelection() {
    // Silent when nothing was selected, so repeated clears send no notification.
    if (selectedId_) {
        selectedId_.reset();
        notifyListeners();
    }
}

std::optional<Listing> CrewScreenState::selectedListing(const std::vector<Listing>& visible) const {
    // A selected beacon that has left the visible list reads as none, while selectedId_ is kept.
    const Listing* listing = selectedIn(pointersTo(visible));
    return listing ? std::optional<Listing>(*listing) : std::nullopt;
}

const Listing* CrewScreenState::selectedIn(const std::vector<const Listing*>& visible) const {
    if (!selectedId_) {
        return nullptr;
    }
    for (const auto* listing : visible) {
        if (listing->id == *selectedId_) {
            return listing;
        }
    }
    return nullptr;
}

bool CrewScreenState::cardSelected(const Listing& listing) const {
    // In the narrow layout a stored id is kept but no card shows as selected.
    return wide() && selectedId_ == listing.id;
}

bool CrewScreenState::isMine(const Listing& listing) const {
    return state_.user() && listing.posterUid == state_.user()->uid;
}

std::string CrewScreenState::searchText() const {
    return state_.filter().query.value_or("");
}

void CrewScreenState::setSearchText(const std::string& text) {
    state_.setFilter(withQuery(state_.filter(), text));
}

void CrewScreenState::tapSegment(const std::optional<std::string>& activityKey) {
    state_.setFilter(withSegmentTapped(state_.filter(), activityKey));
}

void CrewScreenState::tapLanguageChip(const std::string& code) {
    state_.setFilter(withLanguageChipTapped(state_.filter(), code));
}

void CrewScreenState::clearFilters() {
    state_.setFilter(ListingFilter{});
}

void CrewScreenState::retry() {
    state_.retryListings();
}

void CrewScreenState::launch() {
    // At the limit the quota message replaces opening the form.
    if (atBeaconLimit(state_.activeBeaconCount())) {
        context_.showSnackBar(boardTexts(context_.language()).quotaReached);
        return;
    }
    raiseBeacon();
}

void CrewScreenState::raiseBeacon() {
    openPost(shared_from_this());
}

// Without a user the login screen opens, and when hasDiscord() is false the requirement sheet
// does; either way the coroutine ends once it closes, without going on to the form. The stillShown
// check guards only the final push.
engine::Future<void> CrewScreenState::openPost(std::shared_ptr<CrewScreenState> self) {
    const auto user = self->state_.user();
    if (!user) {
        auto closed = pushLoginScreen(self->context_, self->state_.auth());
        co_await closed;
        co_return;
    }
    if (!user->hasDiscord()) {
        auto closed = showDiscordRequiredSheet(self->context_, self->state_.auth());
        co_await closed;
        co_return;
    }
    if (!self->context_.stillShown()) {
        co_return;
    }
    auto page = self->context_.pushPage(kPostListingPage, PostListingArguments{&self->state_});
    co_await page.closed;
}

void CrewScreenState::tapCard(const Listing& listing) {
    // Wide selects the card in place; narrow pushes the detail page instead.
    if (wide()) {
        select(listing.id);
        return;
    }
    context_.pushPage(kListingDetailPage, ListingDetailArguments{listing, &state_});
}

void CrewScreenState::joinCard(const Listing& listing) {
    if (wide()) {
        select(listing.id);
    }
    startJoinFlow(context_, state_, listing);
}

void CrewScreenState::openChannel(const std::string& voiceChannelId) {
    openChannelRun(shared_from_this(), voiceChannelId);
}

engine::Future<void> CrewScreenState::openChannelRun(std::shared_ptr<CrewScreenState> self,
                                                     std::string id) {
    // The snack bar shows only when opening fails and the view is still shown.
    const auto failure = channelTexts(self->context_.language()).openFailed;
    auto opening = openVoiceChannel(*self->opener_, self->settings_, id);
    const bool opened = co_await opening;
    if (!opened && self->context_.stillShown()) {
        self->context_.showSnackBar(failure);
    }
}

// Counts the active beacons other than this listing: with limit 1, relisting the only active
// beacon passes, with 0 besides it.
void CrewScreenState::relist(const std::string& listingId) {
    // Recruiting again beside another active beacon would pass the limit.
    if (atBeaconLimit(state_.activeBeaconCountBesides(listingId))) {
        context_.showSnackBar(boardTexts(context_.language()).quotaReached);
        return;
    }
    const auto texts = channelTexts(context_.language());
    channelAction(
        shared_from_this(), std::nullopt,
        [this, listingId] { return state_.relistMatch(listingId); }, texts.relistFailed);
}

void CrewScreenState::freeAbsentSeats(const std::string& matchId) {
    const auto texts = channelTexts(context_.language());
    channelAction(
        shared_from_this(),
        ConfirmDialogArguments{texts.freeSeatsTitle, texts.freeSeatsText, texts.cancel,
                               texts.freeSeatsConfirm},
        [this, matchId] { return state_.freeAbsentSeats(matchId); }, texts.freeSeatsFailed);
}

void CrewScreenState::closeSession(const std::string& matchId) {
    const auto texts = channelTexts(context_.language());
    // The poster leaving the session is what closes it.
    channelAction(
        shared_from_this(),
        ConfirmDialogArguments{texts.closeTitle, texts.closeText, texts.cancel, texts.closeConfirm},
        [this, matchId] { return state_.leaveMatch(matchId); }, texts.closeFailed);
}

void CrewScreenState::leave(const std::string& matchId) {
    const auto texts = channelTexts(context_.language());
    channelAction(
        shared_from_this(), std::nullopt, [this, matchId] { return state_.leaveMatch(matchId); },
        texts.leaveFailed);
}

// Any answer but yes, or a view no longer shown, aborts before the action runs. An exception from
// the action becomes the given failure snack bar while the view is shown; success shows nothing.
engine::Future<void> CrewScreenState::channelAction(std::shared_ptr<CrewScreenState> self,
                                                    std::optional<ConfirmDialogArguments> confirm,
                                                    std::function<engine::Future<void>()> action,
                                                    std::string failure) {
    if (confirm) {
        auto dialog = self->context_.openDialog(kConfirmDialog, *confirm);
        const auto answer = co_await dialog.closed;
        if (answer != DialogAnswer::yes || !self->context_.stillShown()) {
            co_return;
        }
    }
    bool failed = false;
    try {
        auto done = action();
        co_await done;
    } catch (...) {
        failed = true;
    }
    if (failed && self->context_.stillShown()) {
        self->context_.showSnackBar(failure);
    }
}

std::shared_ptr<ListingDetailState> ListingDetailState::create(ViewContext context,
                                                               MatchmakingState& state,
                                                               std::function<void()> onClosed) {
    return std::shared_ptr<ListingDetailState>(
        new ListingDetailState(std::move(context), state, std::move(onClosed)));
}

std::function<void()> ListingDetailState::popPage(const ViewContext& context) {
    // The callback captures a copy of the context, so it can close its own entry after the
    // caller's copy is gone.
    return [context] { context.closeOwnEntry(); };
}

void ListingDetailState::closeMine(const Listing& listing) {
    closeRun(shared_from_this(), listing.id);
}

void ListingDetailState::join(const Listing& listing) {
    startJoinFlow(context_, state_, listing);
}

void ListingDetailState::report(const Listing& listing) {
    reportRun(shared_from_this(), listing.id);
}

// onClosed runs only after a successful close while still shown; an exception from onClosed is
// also caught and reported as a close failure.
engine::Future<void> ListingDetailState::closeRun(std::shared_ptr<ListingDetailState> self,
                                                  std::string id) {
    const auto failure = detailTexts(self->context_.language()).closeFailed;
    bool failed = false;
    try {
        auto closing = self->state_.close(id);
        co_await closing;
        if (!self->context_.stillShown()) {
            co_return;
        }
        if (self->onClosed_) {
            self->onClosed_();
        }
    } catch (...) {
        failed = true;
    }
    if (failed && self->context_.stillShown()) {
        self->context_.showSnackBar(failure);
    }
}

// Signed-out users get the login screen and the report is dropped. Otherwise a confirm dialog
// gates it, and unlike channelAction both success and failure show a snack bar.
engine::Future<void> ListingDetailState::reportRun(std::shared_ptr<ListingDetailState> self,
                                                   std::string id) {
    if (!self->state_.user()) {
        auto closed = pushLoginScreen(self->context_, self->state_.auth());
        co_await closed;
        co_return;
    }
    const auto texts = detailTexts(self->context_.language());
    auto dialog = self->context_.openDialog(
        kConfirmDialog,
        ConfirmDialogArguments{texts.reportTitle, texts.reportText, texts.cancel, texts.report});
    const auto answer = co_await dialog.closed;
    if (answer != DialogAnswer::yes || !self->context_.stillShown()) {
        co_return;
    }
    bool failed = false;
    try {
        auto reporting = self->state_.report(id);
        co_await reporting;
    } catch (...) {
        failed = true;
    }
    if (self->context_.stillShown()) {
        self->context_.showSnackBar(failed ? texts.reportFailed : texts.reported);
    }
}

}  // namespace veltrakin::matchmaking
