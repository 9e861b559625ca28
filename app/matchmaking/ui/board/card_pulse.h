// The pulse of an urgent card's symbol: opacity 0.45 to 1.0 and back, ease
// in-out, 900 ms each way. Whether a card has a pulse is fixed when the card
// is made; reduced motion stops it (the symbol stays opaque) and its end
// starts it again.
#pragma once

#include "app/matchmaking/models/listing.h"
#include "app/matchmaking/ui/board/reduced_motion.h"
#include "veltrakin/engine/async/change_notifier.h"

namespace veltrakin::matchmaking {

class CardPulse : public engine::ChangeNotifier {
  public:
    CardPulse(BeaconType type, ReducedMotion& motion);
    ~CardPulse() override;
    CardPulse(const CardPulse&) = delete;
    CardPulse& operator=(const CardPulse&) = delete;

    bool exists() const { return exists_; }
    bool running() const { return running_; }
    // The symbol's opacity while the pulse is stopped.
    static constexpr double kStillOpacity = 1.0;

  private:
    void follow();

    ReducedMotion& motion_;
    bool exists_;
    bool running_ = false;
    engine::ChangeNotifier::ListenerId listener_ = 0;
};

}  // namespace veltrakin::matchmaking
