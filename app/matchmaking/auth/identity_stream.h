// The stream of signed-in identities every crew screen ends up listening to:
// each Firebase ID-token event becomes a user once its claims are known (or,
// when they take longer than 1200 ms, first a provisional user without
// them); a user published after a Discord link passes through as it is.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "app/matchmaking/auth/auth_service.h"
#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/stream.h"
#include "veltrakin/engine/channels/value.h"

namespace veltrakin::matchmaking {

inline constexpr std::chrono::milliseconds kProvisionalUserDelay{1200};

// One ID-token event of a signed-in user; claims are being fetched.
struct RawIdentity {
    std::string uid;
    std::optional<std::string> displayName;
    engine::Future<engine::ValueMap> claims;
};

// None: signed out.
using IdentityEvent = std::optional<RawIdentity>;

// A single-subscription stream that starts listening to both sources when
// it is listened to. Only the newest identity event may emit: a newer one,
// and cancelling, silence the pending timer and claims of older ones.
// Errors of the events pass through as errors; the stream goes on.
engine::Stream<AuthUserPtr> identityStream(engine::Stream<IdentityEvent> events,
                                           engine::Stream<AuthUserPtr> linked);

}  // namespace veltrakin::matchmaking
