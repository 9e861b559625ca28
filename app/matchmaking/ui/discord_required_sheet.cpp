/*
 * Opens the Discord-required sheet and runs its link flow. link sets busy, clears the error,
 * notifies and starts run. run awaits signInWithDiscord and then either returns the sheet to ready
 * or failed, or closes it on success. cancel first stops a running link through the auth service
 * and then closes the sheet.
 */
#include "app/matchmaking/ui/discord_required_sheet.h"

#include "app/matchmaking/auth/auth_failures.h"

namespace veltrakin::matchmaking {

engine::Future<void> showDiscordRequiredSheet(const ViewContext& context, AuthService& auth) {
    return context.openSheet(kDiscordRequiredSheet, DiscordRequiredArguments{&auth}).closed;
}

std::shared_ptr<DiscordRequiredSheetState> DiscordRequiredSheetState::create(ViewContext context,
                                                                             AuthService& auth) {
    // Uses new because the constructor is private. Shared ownership is required because link calls
    // shared_from_this.
    return std::shared_ptr<DiscordRequiredSheetState>(
        new DiscordRequiredSheetState(std::move(context), auth));
}

void DiscordRequiredSheetState::link() {
    if (busy_) {
        return;
    }
    busy_ = true;
    errorCode_.reset();
    notifyListeners();
    // run holds its own shared pointer, so the state outlives the sheet until the sign-in await
    // ends.
    run(shared_from_this());
}

void DiscordRequiredSheetState::cancel() {
    if (busy_) {
        auth_.cancelDiscordLink();
    }
    context_.closeOwnEntry();
}

// Any other failure is left to the uncaught-error route, and the sheet stays
// linking until Cancel.
engine::Future<void> DiscordRequiredSheetState::run(
    std::shared_ptr<DiscordRequiredSheetState> self) {
    try {
        co_await self->auth_.signInWithDiscord();
    } catch (const AuthCancelledException&) {
        // The sheet may have closed during the await, so state changes only while it is still
        // shown.
        if (self->context_.stillShown()) {
            self->busy_ = false;
            self->notifyListeners();
        }
        co_return;
    } catch (const AuthFailedException& e) {
        if (self->context_.stillShown()) {
            self->busy_ = false;
            self->errorCode_ = e.code();
            self->notifyListeners();
        }
        co_return;
    }
    self->context_.closeOwnEntry();
}

}  // namespace veltrakin::matchmaking
