// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// optional identity's stream events.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "app/matchmaking/auth/identity_stream.h"

#include <memory>

#include "app/matchmaking/auth/identity_claims.h"

namespace veltrakin::matchmaking {

namespace {

// Shared by the output controller's listen and cancel callbacks, and through weak pointers by
// every event, timer and claims callback. generation numbers the identity events so that only
// callbacks of the newest one may deliver.
struct IdentityStreamState {
    std::optional<engine::StreamController<AuthUserPtr>> out;
    engine::Stream<IdentityEvent> events;
    engine::Stream<AuthUserPtr> linked;
    std::uint64_t generation = 0;
    engine::Subscription eventSubscription;
    engine::Subscription linkedSubscription;

    // Drops the user once the output is reset or closed, so late callbacks cannot add to a
    // finished stream.
    void deliver(AuthUserPtr user) const {
        if (out && !out->isClosed()) {
            out->add(std::move(user));
        }
    }
};

using StatePtr = std::shared_ptr<IdentityStreamState>;

void onEvent(const StatePtr& state, const IdentityEvent& event) {
    // Bumping first is what silences earlier events: after events A (generation 1) and B
    // (generation 2), A's timer and claims see 2 and stay quiet. A sign-out bumps too, so nothing
    // of the previous user arrives after the null.
    const std::uint64_t generation = ++state->generation;
    if (!event) {
        state->deliver(nullptr);
        return;
    }
    // Built from empty claims: its Discord id can only come from a "discord_" uid and its name
    // only from the display name.
    AuthUserPtr provisional = mapClaimsToUser({}, event->displayName, event->uid);
    std::weak_ptr<IdentityStreamState> weak = state;
    auto& loop = engine::Scheduler::current();
    engine::Scheduler::TimerId timer =
        loop.startTimer(kProvisionalUserDelay, [weak, generation, provisional] {
            auto s = weak.lock();
            if (s && s->generation == generation) {
                s->deliver(provisional);
            }
        });
    // uid and display name are copied out because the event is only borrowed for this call.
    std::string uid = event->uid;
    std::optional<std::string> displayName = event->displayName;
    event->claims.onComplete([weak, generation, provisional, timer, uid,
                              displayName](const engine::Result<engine::ValueMap>& claims) {
        // The timer is cancelled even for an outdated generation, since the provisional user is no
        // longer needed once the claims are in. A failed claims future delivers the provisional
        // user instead of an error.
        engine::Scheduler::current().cancelTimer(timer);
        auto s = weak.lock();
        if (!s || s->generation != generation) {
            return;
        }
        s->deliver(claims.ok() ? mapClaimsToUser(claims.value(), displayName, uid) : provisional);
    });
}

engine::Future<void> stopListening(StatePtr state) {
    // Bumping before the awaits keeps any timer or claims that fire meanwhile from delivering.
    ++state->generation;
    co_await state->eventSubscription.cancel();
    co_await state->linkedSubscription.cancel();
    // Lets the output go: it holds the callbacks that hold this state.
    state->out.reset();
}

}  // namespace

engine::Stream<AuthUserPtr> identityStream(engine::Stream<IdentityEvent> events,
                                           engine::Stream<AuthUserPtr> linked) {
    auto state = std::make_shared<IdentityStreamState>();
    state->out.emplace();
    state->events = std::move(events);
    state->linked = std::move(linked);
    state->out->setOnListen([state] {
        std::weak_ptr<IdentityStreamState> w = state;
        state->eventSubscription = state->events.listen(
            [w](const IdentityEvent& event) {
                if (auto s = w.lock()) {
                    onEvent(s, event);
                }
            },
            [w](std::exception_ptr error) {
                auto s = w.lock();
                if (s && s->out && !s->out->isClosed()) {
                    s->out->addError(error);
                }
            });
        // Linked users are delivered at once and leave the generation alone, so a pending timer or
        // claims of the current event can still emit after them.
        state->linkedSubscription = state->linked.listen([w](const AuthUserPtr& user) {
            if (auto s = w.lock()) {
                s->deliver(user);
            }
        });
    });
    state->out->setOnCancel([state] { return stopListening(state); });
    return state->out->stream();
}

}  // namespace veltrakin::matchmaking
