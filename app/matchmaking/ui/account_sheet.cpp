/*
 * Implements the account sheet's state and actions. create registers a listener on the matchmaking
 * state that reaches the sheet only through a weak pointer, and the destructor removes it again.
 * Each action hands a shared_ptr of the sheet to a static coroutine, which keeps the sheet alive
 * across its awaits and checks stillShown before it touches the view. Sign-out, delete and
 * beacon-close turn any exception into a snack bar, and a successful sign-out or delete closes the
 * sheet's own entry. A state change that leaves no user posts one close for the next loop turn.
 */
#include "app/matchmaking/ui/account_sheet.h"

#include "app/diagnostics/diag_log.h"
#include "app/matchmaking/ui/discord_required_sheet.h"

namespace veltrakin::matchmaking {

// Without a user, a ready future lets callers await this the same way as an opened sheet's closed
// future.
engine::Future<void> showAccountSheet(const ViewContext& context, MatchmakingState& state) {
    if (!state.user()) {
        return engine::makeReadyFuture();
    }
    return context.openSheet(kAccountSheet, AccountSheetArguments{&state}).closed;
}

std::shared_ptr<AccountSheetState> AccountSheetState::create(ViewContext context,
                                                             MatchmakingState& state,
                                                             std::shared_ptr<Clipboard> clipboard,
                                                             int buildNumber) {
    // Built with new because the constructor is private, which std::make_shared cannot reach.
    auto sheet = std::shared_ptr<AccountSheetState>(
        new AccountSheetState(std::move(context), state, std::move(clipboard), buildNumber));
    std::weak_ptr<AccountSheetState> weak = sheet;
    // A weak capture: a strong one would keep the sheet alive for as long as the state holds the
    // listener.
    sheet->listener_ = state.addListener([weak] {
        if (auto self = weak.lock()) {
            self->onStateChanged();
        }
    });
    // Run once at once, so a sheet created with no user already posts its close.
    sheet->onStateChanged();
    return sheet;
}

AccountSheetState::~AccountSheetState() {
    state_.removeListener(listener_);
}

std::string AccountSheetState::versionLine() const {
    return matchmaking::versionLine(context_.language(), buildNumber_);
}

bool AccountSheetState::showsCopyDiagnostics() const {
    return app::DiagLog::file().has_value();
}

// Closing waits for the next turn of the loop, after the frame that showed
// the signed-out state; closing twice is harmless.
void AccountSheetState::onStateChanged() {
    // Listeners hear every change, including the one that removed the user, before any close is
    // posted.
    notifyListeners();
    if (state_.user() || closeAsked_) {
        return;
    }
    // Set before posting, so later changes while still signed out post nothing more.
    closeAsked_ = true;
    // Captures a copy of the context, not this, so the posted close does not touch the sheet
    // object.
    engine::Scheduler::current().post([context = context_] { context.closeOwnEntry(); });
}

void AccountSheetState::linkDiscord() {
    showDiscordRequiredSheet(context_, state_.auth()).ignore();
}

void AccountSheetState::signOut() {
    // shared_from_this requires the sheet to be owned by a shared_ptr, which create ensures; the
    // returned future is dropped.
    runSignOut(shared_from_this());
}

void AccountSheetState::confirmDelete() {
    runDelete(shared_from_this());
}

void AccountSheetState::copyDiagnostics() {
    runCopy(shared_from_this());
}

void AccountSheetState::closeBeacon(const std::string& listingId, StillShown row) {
    runClose(shared_from_this(), listingId, std::move(row));
}

engine::Future<void> AccountSheetState::runSignOut(std::shared_ptr<AccountSheetState> self) {
    // Any exception from the auth call ends up only in this flag and is never rethrown.
    bool failed = false;
    try {
        co_await self->state_.auth().signOut();
    } catch (...) {
        failed = true;
    }
    // The sheet may have closed during the await, for example through the posted close; then
    // nothing is shown.
    if (!self->context_.stillShown()) {
        co_return;
    }
    if (failed) {
        self->context_.showSnackBar(self->texts().signOutFailed);
    } else {
        self->context_.closeOwnEntry();
    }
}

engine::Future<void> AccountSheetState::runDelete(std::shared_ptr<AccountSheetState> self) {
    auto dialog = self->context_.openDialog(kDeleteAccountDialog);
    // Any answer but yes, including a dismissed dialog, ends without deleting.
    if (co_await dialog.closed != DialogAnswer::yes) {
        co_return;
    }
    bool failed = false;
    try {
        co_await self->state_.auth().deleteAccount();
    } catch (...) {
        failed = true;
    }
    if (!self->context_.stillShown()) {
        co_return;
    }
    if (failed) {
        self->context_.showSnackBar(self->texts().deleteFailed);
    } else {
        self->context_.closeOwnEntry();
    }
}

// The host and the texts are taken first, as the copy's answer may come
// after the sheet has gone.
engine::Future<void> AccountSheetState::runCopy(std::shared_ptr<AccountSheetState> self) {
    const std::weak_ptr<SnackBarHost> host = self->context_.snackBarHost();
    const auto copied = self->texts().diagnosticsCopied;
    co_await self->clipboard_->setText(copiedDiagnostics(self->buildNumber_, app::DiagLog::tail()));
    // Unlike the other actions this checks only that the snack bar host still exists, not
    // stillShown.
    if (auto shown = host.lock()) {
        shown->show(copied);
    }
}

// The id is taken by value, so the coroutine owns its copy and the caller's listingId reference is
// not needed after the first suspension.
engine::Future<void> AccountSheetState::runClose(std::shared_ptr<AccountSheetState> self,
                                                 std::string id, StillShown row) {
    bool failed = false;
    try {
        co_await self->state_.close(std::move(id));
    } catch (...) {
        failed = true;
    }
    // A failure shows the snack bar only while both the row and the sheet are shown; a success
    // shows nothing.
    if (failed && row.shown() && self->context_.stillShown()) {
        self->context_.showSnackBar(self->texts().closeFailed);
    }
}

// run's future is not kept; its own shared_ptr keeps the row state alive until the answer arrives.
std::shared_ptr<AdPrivacyRowState> AdPrivacyRowState::create(StillShown row, Ask ask) {
    auto state = std::shared_ptr<AdPrivacyRowState>(new AdPrivacyRowState(std::move(row)));
    run(state, std::move(ask));
    return state;
}

// A failure to ask leaves the row hidden and goes on to the uncaught-error
// route.
engine::Future<void> AdPrivacyRowState::run(std::shared_ptr<AdPrivacyRowState> self, Ask ask) {
    const bool required = co_await ask();
    if (!self->row_.shown()) {
        co_return;
    }
    // required_ changes only while the row is shown; otherwise it stays false.
    self->required_ = required;
    self->notifyListeners();
}

}  // namespace veltrakin::matchmaking
