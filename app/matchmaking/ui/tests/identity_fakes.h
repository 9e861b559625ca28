// A window on virtual time and services whose calls stay in flight until the
// test answers them, for the identity screens' flows.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/l10n/l.h"
#include "app/matchmaking/auth/auth_failures.h"
#include "app/matchmaking/matchmaking_state.h"
#include "app/matchmaking/tests/crew/crew_fakes.h"
#include "app/matchmaking/ui/controls/view_context.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::matchmaking::testing {

// Calls that wait for the test: each is logged by name and held until the
// test completes the oldest one of that name.
template <typename T>
class Held {
  public:
    std::vector<std::string> log;

    engine::Future<T> hold(const std::string& name) {
        log.push_back(name);
        held_[name].emplace_back();
        return held_[name].back().future();
    }
    bool holding(const std::string& name) const {
        auto it = held_.find(name);
        return it != held_.end() && !it->second.empty();
    }
    // With the call's value, none for a call without one.
    template <typename... Value>
    void succeed(const std::string& name, Value&&... value) {
        take(name).setValue(std::forward<Value>(value)...);
    }
    template <typename E>
    void fail(const std::string& name, E error) {
        take(name).setException(std::move(error));
    }

  private:
    engine::Promise<T> take(const std::string& name) {
        auto& queue = held_.at(name);
        if (queue.empty()) {
            throw std::logic_error("no held call " + name);
        }
        auto promise = queue.front();
        queue.pop_front();
        return promise;
    }
    std::map<std::string, std::deque<engine::Promise<T>>> held_;
};

using HeldCalls = Held<void>;

class HeldAuthService : public FakeAuthService {
  public:
    HeldCalls calls;

    Future<void> signInWithGoogle() override { return calls.hold("google"); }
    void cancelGoogleSignIn() override { calls.log.push_back("cancelGoogle"); }
    Future<void> signInWithDiscord() override { return calls.hold("discord"); }
    void cancelDiscordLink() override { calls.log.push_back("cancelDiscord"); }
    Future<void> signInWithEmail(std::string email, std::string password) override {
        return calls.hold("signIn " + email + " " + password);
    }
    Future<void> signUpWithEmail(std::string email, std::string password) override {
        return calls.hold("signUp " + email + " " + password);
    }
    Future<void> sendPasswordReset(std::string email) override {
        return calls.hold("reset " + email);
    }
    Future<void> signOut() override { return calls.hold("signOut"); }
    Future<void> deleteAccount() override { return calls.hold("deleteAccount"); }
};

class HeldMatchRepository : public FakeMatchRepository {
  public:
    HeldCalls held;

    engine::Future<void> approveMatch(std::string id) override {
        return held.hold("approve " + id);
    }
    engine::Future<void> denyMatch(std::string id) override { return held.hold("deny " + id); }
};

class HeldListingRepository : public FakeListingRepository {
  public:
    HeldCalls held;

    engine::Future<void> closeListing(std::string id) override { return held.hold("close " + id); }
};

// The window's surfaces, a language that can change, and the loop.
struct TestWindow {
    engine::ManualScheduler loop;
    engine::ScopedScheduler scoped{loop};
    std::shared_ptr<PageStack> pages = std::make_shared<PageStack>();
    std::shared_ptr<SheetStack> sheets = std::make_shared<SheetStack>();
    std::shared_ptr<DialogStack> dialogs = std::make_shared<DialogStack>();
    std::shared_ptr<SnackBarHost> snackBars = std::make_shared<SnackBarHost>(loop);
    const app::L* language = &app::lookupL("en");
    ShownScope shell;
    ViewContext context{
        std::make_shared<ViewSurfaces>(ViewSurfaces{
            pages, sheets, dialogs, snackBars, [this]() -> const app::L& { return *language; }}),
        shell.token()};

    // Whatever is still open closes, and the views' awaits end.
    ~TestWindow() {
        dialogs.reset();
        sheets.reset();
        pages.reset();
        loop.runUntilIdle();
    }

    // The text shown by the snack bar, or "" while none is.
    std::string snackBar() const { return snackBars->visible() ? snackBars->text() : ""; }
    std::string topDialog() const { return dialogs->top() ? dialogs->top()->name : ""; }
    ViewContext topDialogContext() const {
        return context.forEntry(ViewHolder::dialog, dialogs->top()->id);
    }
};

inline AuthUserPtr user(std::string uid, std::string name, std::string discordId = "") {
    return std::make_shared<const AuthUser>(
        AuthUser{std::move(uid), std::move(discordId), std::move(name)});
}

}  // namespace veltrakin::matchmaking::testing
