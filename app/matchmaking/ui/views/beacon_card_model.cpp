/*
 * Serves one board card to QML. QML sets board and beaconId, and componentComplete then joins the
 * board's changes and age ticks to this card's changed signal. Content, tap and join look the
 * listing up by id each time, so a card whose beacon left the board shows an empty map and ignores
 * taps.
 */
#include "app/matchmaking/ui/views/beacon_card_model.h"

#include <QQmlEngine>

#include "app/matchmaking/loop_now.h"
#include "app/matchmaking/ui/board/beacon_rules.h"
#include "app/matchmaking/ui/board/board_rules.h"
#include "app/matchmaking/ui/board/my_channels_rules.h"
#include "app/ui/theme_object.h"

namespace veltrakin::matchmaking {

BeaconCardModel::BeaconCardModel(QObject* parent) : QObject(parent) {}
BeaconCardModel::~BeaconCardModel() {
    // Stops listening before the pulse it follows is destroyed.
    pulseFollowing_.stop();
}

void BeaconCardModel::componentComplete() {
    // Without a board the card stays empty and never pulses.
    if (!board_) {
        return;
    }
    connect(board_, &CrewBoardModel::changed, this, &BeaconCardModel::changed);
    connect(board_, &CrewBoardModel::agesChanged, this, &BeaconCardModel::changed);
    // Whether the card pulses is fixed when it is made.
    if (const Listing* listing = board_->listingOf(beaconId_)) {
        motion_ = board_->motion();
        pulse_ = std::make_unique<CardPulse>(listing->beaconType, *motion_);
        pulseFollowing_.follow(*pulse_, [this] { emit pulseChanged(); });
    }
    emit changed();
    emit pulseChanged();
}

QVariantMap BeaconCardModel::content() const {
    const Listing* listing = board_ ? board_->listingOf(beaconId_) : nullptr;
    // Empty also until the board has bound its screen state.
    if (!listing || !board_->screen()) {
        return {};
    }
    const CrewScreenState& screen = *board_->screen();
    const CardContent c =
        cardContent(screen.context().language(), *listing, screen.cardSelected(*listing),
                    screen.isMine(*listing), loopNow());
    // The tag and reward backgrounds are the card colour at 16% and 15% opacity. A card with no
    // glow gets a transparent one.
    return {{"title", qtext(c.title)},
            {"tag", qtext(c.tag)},
            {"subtitle", qtext(c.subtitle.value_or(""))},
            {"seats", qtext(c.seats)},
            {"language", qtext(c.language)},
            {"reward", qtext(c.reward.value_or(""))},
            {"system", qtext(c.system.value_or(""))},
            {"age", qtext(c.age)},
            {"symbol", symbolName(c.symbol)},
            {"color", qcolor(c.color)},
            {"tagBackground", qcolor(withOpacity(c.color, 0.16))},
            {"rewardBackground", qcolor(withOpacity(c.color, 0.15))},
            {"pill", qtext(c.pill)},
            {"pillJoins", c.pillJoins},
            {"borderColor", qcolor(c.borderColor)},
            {"borderWidth", c.borderWidth},
            {"glow", c.glow ? qcolor(*c.glow) : QColor(Qt::transparent)},
            {"selected", screen.cardSelected(*listing)}};
}

void BeaconCardModel::tap() {
    const Listing* listing = board_ ? board_->listingOf(beaconId_) : nullptr;
    if (listing && board_->screen()) {
        // The action gets a copy rather than the pointer into the board's list, which the board's
        // update refills.
        const Listing copy = *listing;
        board_->screen()->tapCard(copy);
    }
}

void BeaconCardModel::join() {
    const Listing* listing = board_ ? board_->listingOf(beaconId_) : nullptr;
    if (listing && board_->screen()) {
        const Listing copy = *listing;
        board_->screen()->joinCard(copy);
    }
}

}  // namespace veltrakin::matchmaking
