// The account sheet's state and actions. The sheet follows the matchmaking
// state and closes itself after the turn in which the user goes away.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/matchmaking/matchmaking_state.h"
#include "app/matchmaking/ui/account_sheet_rules.h"
#include "app/matchmaking/ui/controls/clipboard.h"
#include "app/matchmaking/ui/controls/view_context.h"
#include "veltrakin/engine/async/change_notifier.h"

namespace veltrakin::matchmaking {

inline constexpr const char* kAccountSheet = "account";
inline constexpr const char* kDeleteAccountDialog = "deleteAccount";

struct AccountSheetArguments {
    MatchmakingState* state;
};

// Opens the sheet while a user is signed in; otherwise does nothing and
// completes at once.
engine::Future<void> showAccountSheet(const ViewContext& context, MatchmakingState& state);

class AccountSheetState : public engine::ChangeNotifier,
                          public std::enable_shared_from_this<AccountSheetState> {
  public:
    // The sheet's context; buildNumber fills the version line and the copied
    // diagnostics.
    static std::shared_ptr<AccountSheetState> create(ViewContext context, MatchmakingState& state,
                                                     std::shared_ptr<Clipboard> clipboard,
                                                     int buildNumber);
    ~AccountSheetState() override;

    AccountSheetTexts texts() const { return accountSheetTexts(context_.language()); }
    std::string versionLine() const;
    // Only while the diagnostic log is on.
    bool showsCopyDiagnostics() const;

    void linkDiscord();
    void signOut();
    void confirmDelete();
    void copyDiagnostics();
    // A beacon row's Close; the row's token says whether the row is shown.
    void closeBeacon(const std::string& listingId, StillShown row);

  private:
    AccountSheetState(ViewContext context, MatchmakingState& state,
                      std::shared_ptr<Clipboard> clipboard, int buildNumber)
        : context_(std::move(context)),
          state_(state),
          clipboard_(std::move(clipboard)),
          buildNumber_(buildNumber) {}
    void onStateChanged();
    static engine::Future<void> runSignOut(std::shared_ptr<AccountSheetState> self);
    static engine::Future<void> runDelete(std::shared_ptr<AccountSheetState> self);
    static engine::Future<void> runCopy(std::shared_ptr<AccountSheetState> self);
    static engine::Future<void> runClose(std::shared_ptr<AccountSheetState> self, std::string id,
                                         StillShown row);

    ViewContext context_;
    MatchmakingState& state_;
    std::shared_ptr<Clipboard> clipboard_;
    int buildNumber_;
    engine::ChangeNotifier::ListenerId listener_ = 0;
    bool closeAsked_ = false;
};

// The sheet's ad-privacy row: asks once whether privacy options are
// required, and shows its button only when the answer, arriving while the
// row is shown, is yes. On this platform the answer is always no.
class AdPrivacyRowState : public engine::ChangeNotifier,
                          public std::enable_shared_from_this<AdPrivacyRowState> {
  public:
    using Ask = std::function<engine::Future<bool>()>;

    // The row's token; ask is ConsentManager::privacyOptionsRequired.
    static std::shared_ptr<AdPrivacyRowState> create(StillShown row, Ask ask);

    bool required() const { return required_; }

  private:
    explicit AdPrivacyRowState(StillShown row) : row_(std::move(row)) {}
    static engine::Future<void> run(std::shared_ptr<AdPrivacyRowState> self, Ask ask);

    StillShown row_;
    bool required_ = false;
};

}  // namespace veltrakin::matchmaking
