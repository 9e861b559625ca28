// The posting form: its choices and texts, the stepper's ends, the submit
// checks in their order and the beacon it builds; and the page's state,
// which sends one post at a time.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/l10n/l.h"
#include "app/matchmaking/matchmaking_state.h"
#include "app/matchmaking/models/beacon_limits.h"
#include "app/matchmaking/models/new_listing.h"
#include "app/matchmaking/ui/controls/view_context.h"
#include "veltrakin/engine/async/change_notifier.h"

namespace veltrakin::matchmaking {

inline constexpr const char* kPostListingPage = "postListing";
inline constexpr int kMinSlots = 2;
inline constexpr int kMaxSlots = 50;
inline constexpr const char* kRewardSuffix = "aUEC";
inline constexpr const char* kSystemHint = "Stanton…";

struct PostListingArguments {
    MatchmakingState* state;
};

// The form's values. Texts of fields the type hides are kept.
struct PostForm {
    BeaconType beaconType = BeaconType::activity;
    std::string activity = "combat";
    std::string role = "Escorte";
    std::string language = "fr";
    int headcount = kMinSlots;
    bool requiresApproval = false;
    std::string situation;
    std::string reward;
    std::string system;
    std::string note;
    std::optional<std::string> situationError;

    // Sets the activity and resets the role to its first one.
    void chooseActivity(const std::string& key);
    // The roles of the activity; "Autre" alone for a key outside the taxonomy.
    std::vector<std::string> roles() const;
    // The role the dropdown shows: the chosen one when listed, else the first.
    std::string shownRole() const;
    bool canDecrement() const { return headcount > kMinSlots; }
    bool canIncrement() const { return headcount < kMaxSlots; }
    void decrement();
    void increment();
    // Any change of the situation clears its error.
    void setSituation(std::string text);
    // The beacon as the form describes it now.
    NewListing newListing() const;
};

enum class SubmitCheck { close, limitReached, situationMissing, send };
// The checks before sending, in order: signed in, below the limit, an
// urgent beacon's situation.
SubmitCheck submitCheck(const PostForm& form, bool signedIn, bool atLimit);

struct PostOption {
    std::string key;  // "beaconActivity", ...
    BeaconType type;
    std::string label;
};
std::vector<PostOption> postOptions(const app::L& l);

struct LanguageOption {
    std::string label;  // "FR", "EN", "FR / EN"
    std::string value;  // "fr", "en", "fr/en"
};
std::vector<LanguageOption> postLanguageOptions();

struct PostTexts {
    std::string title;            // also the submit button
    std::string beaconTypeLabel;  // the labels are in capitals
    std::string activityLabel;
    std::string roleLabel;
    std::string situationLabel;
    std::string rewardLabel;
    std::string languageLabel;
    std::string slotsLabel;
    std::string systemLabel;
    std::string noteLabel;
    std::string approvalTitle;
    std::string approvalSubtitle;
    std::string less;
    std::string more;
    std::string situationHint;
    std::string rewardHint;
    std::string noteHint;
    std::string situationError;
    std::string limitReached;
    std::string postFailed;
};
PostTexts postTexts(const app::L& l);

class PostListingScreenState : public engine::ChangeNotifier,
                               public std::enable_shared_from_this<PostListingScreenState> {
  public:
    // The page's context.
    static std::shared_ptr<PostListingScreenState> create(ViewContext context,
                                                          MatchmakingState& state);

    const PostForm& form() const { return form_; }
    PostTexts texts() const { return postTexts(context_.language()); }
    bool posting() const { return posting_; }

    void setBeaconType(BeaconType type);
    void chooseActivity(const std::string& key);
    void setRole(const std::string& role);
    void setLanguage(const std::string& language);
    void decrement();
    void increment();
    void setRequiresApproval(bool on);
    // Typing does not rebuild the form, except a change that clears the
    // situation's error.
    void setSituation(std::string text);
    // Each text is kept within the length the back end takes (the fields
    // stop typing there too), so what is typed can be posted.
    void setReward(std::string text);
    void setSystem(std::string text);
    void setNote(std::string text);

    // The submit button. A press while a post is in flight does nothing:
    // the beacon count moves only when the listener delivers, so a second
    // post would pass the limit.
    void submit();

  private:
    PostListingScreenState(ViewContext context, MatchmakingState& state)
        : context_(std::move(context)), state_(state) {}
    static engine::Future<void> run(std::shared_ptr<PostListingScreenState> self,
                                    NewListing listing);

    ViewContext context_;
    MatchmakingState& state_;
    PostForm form_;
    bool posting_ = false;
};

}  // namespace veltrakin::matchmaking
