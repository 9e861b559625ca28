/*
 * Fixes once, from the beacon type, whether a card's pulse exists, then keeps running in step with
 * reduced motion through a listener registered only for an existing pulse and removed on
 * destruction.
 */
#include "app/matchmaking/ui/board/card_pulse.h"

#include "app/matchmaking/ui/board/beacon_rules.h"

namespace veltrakin::matchmaking {

CardPulse::CardPulse(BeaconType type, ReducedMotion& motion)
    : motion_(motion), exists_(pulseRuns(type, false)) {
    if (exists_) {
        running_ = pulseRuns(type, motion_.reduced());
        listener_ = motion_.addListener([this] { follow(); });
    }
}

CardPulse::~CardPulse() {
    if (exists_) {
        motion_.removeListener(listener_);
    }
}

void CardPulse::follow() {
    const bool run = !motion_.reduced();
    if (run != running_) {
        running_ = run;
        notifyListeners();
    }
}

}  // namespace veltrakin::matchmaking
