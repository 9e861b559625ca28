/*
 * Keeps one text shown until a scheduler timer hides it; show and hide each cancel any pending
 * timer first, so only the latest show's timer can hide the text.
 */
#include "app/matchmaking/ui/controls/snack_bar_host.h"

#include <utility>

namespace veltrakin::matchmaking {

SnackBarHost::~SnackBarHost() {
    // The timer callback captures this, so it is cancelled before the host goes away.
    cancelTimer();
}

void SnackBarHost::show(std::string text) {
    cancelTimer();
    text_ = std::move(text);
    visible_ = true;
    timer_ = scheduler_.startTimer(kShownFor, [this] {
        timer_.reset();
        visible_ = false;
        notifyListeners();
    });
    notifyListeners();
}

void SnackBarHost::hide() {
    cancelTimer();
    if (visible_) {
        visible_ = false;
        notifyListeners();
    }
}

void SnackBarHost::cancelTimer() {
    if (timer_) {
        scheduler_.cancelTimer(*timer_);
        timer_.reset();
    }
}

}  // namespace veltrakin::matchmaking
