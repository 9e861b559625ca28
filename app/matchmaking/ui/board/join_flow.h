// The road from a beacon to its crew: sign-in and a linked Discord account
// first, then the join sheet, which joins at once and shows the outcome.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/l10n/l.h"
#include "app/matchmaking/auth/url_opener.h"
#include "app/matchmaking/matchmaking_state.h"
#include "app/matchmaking/ui/board/my_channels_rules.h"
#include "app/matchmaking/ui/controls/view_context.h"
#include "veltrakin/engine/async/change_notifier.h"

namespace veltrakin::matchmaking {

inline constexpr const char* kJoinSheet = "joinSheet";

struct JoinSheetArguments {
    std::string listingId;
    MatchmakingState* state;
    bool urgent;
};

enum class JoinRoute { signIn, linkDiscord, joinSheet };
JoinRoute joinRoute(const AuthUser* user);

// Exactly one branch: the sign-in page, the Discord-required sheet, or
// (while the calling view is still shown) the join sheet. Completes when
// what it opened has closed; the join never resumes after the first two.
engine::Future<void> startJoinFlow(const ViewContext& context, MatchmakingState& state,
                                   const Listing& listing);
engine::Future<void> showJoinSheet(const ViewContext& context, MatchmakingState& state,
                                   const Listing& listing);

enum class JoinDisplay { connecting, failure, channelReady, requestSent, full };

struct JoinSheetView {
    std::string title;
    JoinDisplay display = JoinDisplay::connecting;
    std::string message;  // the connecting or failure line, or the outcome's text
    std::string heading;  // outcomes only
    std::string button;   // "Retry", "Open Discord", "Close"; empty while connecting
    bool buttonEnabled = false;
};
// busy, failed and the result as the sheet holds them.
JoinSheetView joinSheetView(const app::L& l, bool urgent, bool busy, bool failed,
                            const std::optional<JoinResult>& result);
std::string openDiscordFailedText(const app::L& l);

class JoinSheetState : public engine::ChangeNotifier,
                       public std::enable_shared_from_this<JoinSheetState> {
  public:
    // The sheet's context. The join starts with start(), when the sheet is
    // first shown.
    static std::shared_ptr<JoinSheetState> create(ViewContext context, MatchmakingState& state,
                                                  std::string listingId, bool urgent,
                                                  std::shared_ptr<UrlOpener> opener,
                                                  VoiceChannelSettings settings);

    bool busy() const { return busy_; }
    bool failed() const { return failed_; }
    const std::optional<JoinResult>& result() const { return result_; }
    JoinSheetView view() const {
        return joinSheetView(context_.language(), urgent_, busy_, failed_, result_);
    }

    // The first join, and "Retry".
    void start();
    void retry() { start(); }
    // "Open Discord" of a ready channel.
    void openChannel();
    // "Close" of the request-sent and full displays.
    void close() { context_.closeOwnEntry(); }

  private:
    JoinSheetState(ViewContext context, MatchmakingState& state, std::string listingId, bool urgent,
                   std::shared_ptr<UrlOpener> opener, VoiceChannelSettings settings)
        : context_(std::move(context)),
          state_(state),
          listingId_(std::move(listingId)),
          urgent_(urgent),
          opener_(std::move(opener)),
          settings_(std::move(settings)) {}
    static engine::Future<void> join(std::shared_ptr<JoinSheetState> self);
    static engine::Future<void> open(std::shared_ptr<JoinSheetState> self, std::string channelId);

    ViewContext context_;
    MatchmakingState& state_;
    std::string listingId_;
    bool urgent_;
    std::shared_ptr<UrlOpener> opener_;
    VoiceChannelSettings settings_;
    bool busy_ = true;
    bool failed_ = false;
    std::optional<JoinResult> result_;
};

}  // namespace veltrakin::matchmaking
