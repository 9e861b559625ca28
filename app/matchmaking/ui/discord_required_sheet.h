// The Discord-required sheet's state and actions.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/matchmaking/auth/auth_service.h"
#include "app/matchmaking/ui/controls/view_context.h"
#include "app/matchmaking/ui/discord_required_rules.h"
#include "veltrakin/engine/async/change_notifier.h"

namespace veltrakin::matchmaking {

inline constexpr const char* kDiscordRequiredSheet = "discordRequired";

struct DiscordRequiredArguments {
    AuthService* auth;
};

// Opens the sheet; completes when it closes. Callers do not go on with
// their own action afterwards.
engine::Future<void> showDiscordRequiredSheet(const ViewContext& context, AuthService& auth);

class DiscordRequiredSheetState : public engine::ChangeNotifier,
                                  public std::enable_shared_from_this<DiscordRequiredSheetState> {
  public:
    // The sheet's context.
    static std::shared_ptr<DiscordRequiredSheetState> create(ViewContext context,
                                                             AuthService& auth);

    bool busy() const { return busy_; }
    const std::optional<std::string>& errorCode() const { return errorCode_; }
    DiscordSheetView view() const {
        return discordSheetView(context_.language(), busy_, errorCode_);
    }
    DiscordSheetTexts texts() const { return discordSheetTexts(context_.language()); }

    // The link button ("Link my Discord" or "Retry"); nothing while linking.
    void link();
    // Cancel: stops a running link, then closes the sheet.
    void cancel();

  private:
    DiscordRequiredSheetState(ViewContext context, AuthService& auth)
        : context_(std::move(context)), auth_(auth) {}
    static engine::Future<void> run(std::shared_ptr<DiscordRequiredSheetState> self);

    ViewContext context_;
    AuthService& auth_;
    bool busy_ = false;
    std::optional<std::string> errorCode_;
};

}  // namespace veltrakin::matchmaking
