// The application loop's time as a crew instant: the real clock in the
// program, virtual time in tests.
#pragma once

#include "app/matchmaking/models/instant.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::matchmaking {

inline Instant loopNow() {
    return instantFromMillis(engine::nowMillis());
}

}  // namespace veltrakin::matchmaking
