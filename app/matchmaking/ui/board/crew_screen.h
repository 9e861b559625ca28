// The crew board's state and actions: the layout, the selection of the wide
// layout, the filter controls, Launch with its checks, the cards' taps, pull
// to refresh, the My channels actions, and the beacon detail's actions.
// Every step after an await first checks that its view is still shown.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/matchmaking/auth/url_opener.h"
#include "app/matchmaking/matchmaking_state.h"
#include "app/matchmaking/ui/board/my_channels_rules.h"
#include "app/matchmaking/ui/controls/view_context.h"
#include "veltrakin/engine/async/change_notifier.h"

namespace veltrakin::matchmaking {

inline constexpr const char* kListingDetailPage = "listingDetail";
inline constexpr const char* kConfirmDialog = "crewConfirm";

struct ListingDetailArguments {
    Listing listing;
    MatchmakingState* state;
};

// A confirmation: Cancel closes with no, the danger-red button with yes.
struct ConfirmDialogArguments {
    std::string title;
    std::string text;
    std::string cancel;
    std::string confirm;
};

// Pull to refresh: the indicator shows from the pull until the refresh
// completes, however it ends. A pull while it shows starts nothing.
class PullToRefresh : public engine::ChangeNotifier,
                      public std::enable_shared_from_this<PullToRefresh> {
  public:
    static std::shared_ptr<PullToRefresh> create(StillShown shown,
                                                 std::function<engine::Future<void>()> refresh);
    bool refreshing() const { return refreshing_; }
    void pull();

  private:
    PullToRefresh(StillShown shown, std::function<engine::Future<void>()> refresh)
        : shown_(std::move(shown)), refresh_(std::move(refresh)) {}
    static engine::Future<void> run(std::shared_ptr<PullToRefresh> self);

    StillShown shown_;
    std::function<engine::Future<void>()> refresh_;
    bool refreshing_ = false;
};

class CrewScreenState : public engine::ChangeNotifier,
                        public std::enable_shared_from_this<CrewScreenState> {
  public:
    static std::shared_ptr<CrewScreenState> create(ViewContext context, MatchmakingState& state,
                                                   std::shared_ptr<UrlOpener> opener,
                                                   VoiceChannelSettings settings);

    MatchmakingState& state() const { return state_; }
    const ViewContext& context() const { return context_; }
    PullToRefresh& pullToRefresh() const { return *pull_; }

    // The width of the shell's body; the layout follows it.
    void setWidth(double width);
    bool wide() const;

    const std::optional<std::string>& selectedId() const { return selectedId_; }
    void select(const std::string& id);
    // Escape: clears a selection, nothing otherwise.
    void clearSelection();
    // The selected beacon when it is in the list.
    std::optional<Listing> selectedListing(const std::vector<Listing>& visible) const;
    const Listing* selectedIn(const std::vector<const Listing*>& visible) const;
    // Cards show the selection only in the wide layout.
    bool cardSelected(const Listing& listing) const;
    bool isMine(const Listing& listing) const;

    // The search field's text follows the filter's query.
    std::string searchText() const;
    void setSearchText(const std::string& text);
    void tapSegment(const std::optional<std::string>& activityKey);
    void tapLanguageChip(const std::string& code);
    void clearFilters();
    void retry();

    // Launch: at the limit the quota snack bar, else the checks before the
    // form. The empty view's button goes to the checks directly.
    void launch();
    void raiseBeacon();
    // The card: select in the wide layout, the detail page in the narrow one.
    void tapCard(const Listing& listing);
    // The pill: select (wide), then the join flow, not awaited.
    void joinCard(const Listing& listing);

    // My channels.
    void openChannel(const std::string& voiceChannelId);
    void relist(const std::string& listingId);
    void freeAbsentSeats(const std::string& matchId);
    void closeSession(const std::string& matchId);
    void leave(const std::string& matchId);

  private:
    CrewScreenState(ViewContext context, MatchmakingState& state, std::shared_ptr<UrlOpener> opener,
                    VoiceChannelSettings settings);
    static engine::Future<void> openPost(std::shared_ptr<CrewScreenState> self);
    static engine::Future<void> openChannelRun(std::shared_ptr<CrewScreenState> self,
                                               std::string id);
    // Runs the action, after the confirmation when one is given; a failure
    // shows the failure text of the language active when it started.
    static engine::Future<void> channelAction(std::shared_ptr<CrewScreenState> self,
                                              std::optional<ConfirmDialogArguments> confirm,
                                              std::function<engine::Future<void>()> action,
                                              std::string failure);

    ViewContext context_;
    MatchmakingState& state_;
    std::shared_ptr<UrlOpener> opener_;
    VoiceChannelSettings settings_;
    std::shared_ptr<PullToRefresh> pull_;
    double width_ = 0;
    std::optional<std::string> selectedId_;
};

// The beacon detail's actions, in the page or the board's pane.
class ListingDetailState : public std::enable_shared_from_this<ListingDetailState> {
  public:
    // onClosed runs after the player's own beacon was closed.
    static std::shared_ptr<ListingDetailState> create(ViewContext context, MatchmakingState& state,
                                                      std::function<void()> onClosed);
    // The page's onClosed: pops the page that holds the context.
    static std::function<void()> popPage(const ViewContext& context);

    void closeMine(const Listing& listing);
    void join(const Listing& listing);
    void report(const Listing& listing);

  private:
    ListingDetailState(ViewContext context, MatchmakingState& state, std::function<void()> onClosed)
        : context_(std::move(context)), state_(state), onClosed_(std::move(onClosed)) {}
    static engine::Future<void> closeRun(std::shared_ptr<ListingDetailState> self, std::string id);
    static engine::Future<void> reportRun(std::shared_ptr<ListingDetailState> self, std::string id);

    ViewContext context_;
    MatchmakingState& state_;
    std::function<void()> onClosed_;
};

}  // namespace veltrakin::matchmaking
