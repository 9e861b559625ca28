// After a state-changing callable whose answer was lost on its way back: one
// read of what the back end now holds, so that the player is told what
// happened. The call itself is never made again.
#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>

#include "app/firebase/cloud_firestore.h"
#include "veltrakin/engine/async/future.h"

namespace veltrakin::matchmaking {

// How long a read waits for its snapshot.
constexpr std::chrono::milliseconds kLostAnswerReadLimit = std::chrono::seconds(20);

// The query's first snapshot, from a listener cancelled as soon as it came.
// None when the listener failed or nothing came within the limit; the
// diagnostic log then names the read (`what`) and the failure's kind.
engine::Future<std::optional<app::firebase::QuerySnapshot>> readOnce(
    app::firebase::Query query, std::string what,
    std::chrono::milliseconds limit = kLostAnswerReadLimit);

// The ids of the snapshot's documents.
std::set<std::string> idsOf(const app::firebase::QuerySnapshot& snapshot);

}  // namespace veltrakin::matchmaking
