/*
 * Backs the crew board screen in QML. bind builds a CrewScreenState within the model's own
 * ShownScope and follows several sources: the matchmaking state, the screen state, its
 * pull-to-refresh, the language and the theme palette. All of them turn into changed, while an
 * AgeClock over the visible listings emits agesChanged. update() takes the state's visible board,
 * feeds it to the list model that listingOf reads, and reschedules the clock. Most getters pass
 * language-specific rule results through as QML maps and lists, giving spinner, empty or false
 * values while no screen exists. Actions forward to the screen state.
 */
#include "app/matchmaking/ui/views/crew_board_model.h"

#include <QQmlEngine>

#include "app/matchmaking/loop_now.h"
#include "app/matchmaking/ui/board/beacon_rules.h"
#include "app/matchmaking/ui/board/board_rules.h"
#include "app/matchmaking/ui/board/my_channels_rules.h"
#include "app/ui/theme_object.h"

namespace veltrakin::matchmaking {

namespace {

// Gives the names that salonAction dispatches on, so each button's action survives the trip
// through QML as a string; leave takes the fall-through.
QString actionName(ChannelAction action) {
    switch (action) {
        case ChannelAction::openDiscord:
            return QStringLiteral("openDiscord");
        case ChannelAction::relist:
            return QStringLiteral("relist");
        case ChannelAction::freeAbsentSeats:
            return QStringLiteral("freeAbsentSeats");
        case ChannelAction::closeSession:
            return QStringLiteral("closeSession");
        case ChannelAction::leave:
            break;
    }
    return QStringLiteral("leave");
}

// The symbol before each button's label.
QString actionSymbol(ChannelAction action) {
    // The leave action takes the fall-through, as in actionName.
    switch (action) {
        case ChannelAction::openDiscord:
            return QStringLiteral("discord");
        case ChannelAction::relist:
            return QStringLiteral("publish");
        case ChannelAction::freeAbsentSeats:
            return QStringLiteral("person_remove");
        case ChannelAction::closeSession:
            return QStringLiteral("lock");
        case ChannelAction::leave:
            break;
    }
    return QStringLiteral("logout");
}

// The fallback language while the model is not bound to views.
const app::L& english() {
    return app::lookupL("en");
}

}  // namespace

CrewBoardModel::CrewBoardModel(QObject* parent) : WindowViewModel(parent) {}

CrewBoardModel::~CrewBoardModel() {
    // Late results of the board's actions change nothing once it is gone.
    shown_.end();
    // After the scope ends, the clock and the followings, whose callbacks capture this model, are
    // dropped.
    ages_.reset();
    state_.stop();
    screenFollowing_.stop();
    pullFollowing_.stop();
}

void CrewBoardModel::bind(IdentityViews& views) {
    const std::shared_ptr<ReducedMotion>& motion = views.services().motion;
    // A missing motion service is replaced by one that keeps motion on.
    motion_ = motion ? motion : std::make_shared<MotionAlwaysOn>();
    // The screen's context lives within shown_, which the destructor ends.
    screen_ = CrewScreenState::create(views.context().within(shown_), views.state(),
                                      views.urlOpener(), views.voiceChannelSettings());
    // A width set before bind was stored in width_ and reaches the screen here.
    screen_->setWidth(width_);
    state_.follow(views.state(), [this] { update(); });
    screenFollowing_.follow(*screen_, [this] { emit changed(); });
    pullFollowing_.follow(screen_->pullToRefresh(), [this] { emit changed(); });
    followLanguage(&CrewBoardModel::changed);
    // Without a theme object for this engine, the palette is not followed.
    if (auto* theme = app::EngineSingleton<app::ThemeObject>::of(qmlEngine(this))) {
        connect(theme, &app::ThemeObject::paletteChanged, this, &CrewBoardModel::changed);
    }
    ages_ = std::make_unique<AgeClock>(
        [this] {
            std::vector<Instant> shown;
            // The clock watches the creation times of the listings currently visible.
            for (const Listing* listing : visible()) {
                shown.push_back(listing->createdAt);
            }
            return shown;
        },
        [this] { emit agesChanged(); });
    // Fills board_ and the list before QML first reads them.
    update();
}

void CrewBoardModel::update() {
    board_ = views()->state().visibleBoard();
    // Cards find their listing in this list through listingOf.
    list_.applyVisible(board_->match.visible);
    if (ages_) {
        ages_->reschedule();
    }
    emit changed();
}

const std::vector<const Listing*>& CrewBoardModel::visible() const {
    // A null board reads as no visible listings.
    static const std::vector<const Listing*> kNone;
    return board_ ? board_->match.visible : kNone;
}

const app::L& CrewBoardModel::language() const {
    return views() ? views()->context().language() : english();
}

void CrewBoardModel::setBodyWidth(double width) {
    // An unchanged width emits nothing. A width set before bind is only stored.
    if (width == width_) {
        return;
    }
    width_ = width;
    if (screen_) {
        screen_->setWidth(width);
    }
    emit bodyWidthChanged();
}

bool CrewBoardModel::wide() const {
    return screen_ && screen_->wide();
}

QString CrewBoardModel::content() const {
    if (!screen_) {
        // Before bind the board shows the spinner.
        return QStringLiteral("spinner");
    }
    const MatchmakingState& state = views()->state();
    // The same four facts decide here and in pull(), so a pull is taken only in a content state
    // that boardPullable allows.
    switch (boardContent(state.authResolved(), state.listingsLoaded(),
                         state.listingsError() != nullptr, visible().empty())) {
        case BoardContent::spinner:
            return QStringLiteral("spinner");
        case BoardContent::error:
            return QStringLiteral("error");
        case BoardContent::empty:
            return QStringLiteral("empty");
        case BoardContent::list:
            break;
    }
    return QStringLiteral("list");
}

bool CrewBoardModel::refreshing() const {
    return screen_ && screen_->pullToRefresh().refreshing();
}

QVariantMap CrewBoardModel::texts() const {
    const BoardTexts t = boardTexts(language());
    return {{"title", qtext(t.title)},
            {"launch", qtext(t.launch)},
            {"searchHint", qtext(t.searchHint)},
            {"clear", qtext(t.clear)},
            {"priority", qtext(t.priority)},
            {"allBeacons", qtext(t.allBeacons)},
            {"raiseBeacon", qtext(t.raiseBeacon)},
            {"errorTitle", qtext(t.errorTitle)},
            {"retry", qtext(t.retry)},
            {"selectBeacon", qtext(t.selectBeacon)},
            {"tallySeparator", qtext(kTallySeparator)}};
}

QVariantMap CrewBoardModel::legend() const {
    const Legend legend = beaconLegend(language());
    QVariantList entries;
    for (const auto& entry : legend.entries) {
        entries.append(QVariantMap{{"name", qtext(entry.name)}, {"color", qcolor(entry.color)}});
    }
    return {{"title", qtext(legend.title)}, {"entries", entries}};
}

QString CrewBoardModel::searchText() const {
    return screen_ ? qtext(screen_->searchText()) : QString();
}

QVariantList CrewBoardModel::segments() const {
    QVariantList out;
    if (!screen_) {
        return out;
    }
    if (!board_) {
        return out;
    }
    for (const auto& segment : boardSegmentsOf(language(), board_->match, board_->filter)) {
        // A segment with no key comes out as an empty string, and tapSegment turns that back into
        // no key.
        out.append(QVariantMap{{"key", qtext(segment.key.value_or(""))},
                               {"label", qtext(segment.label)},
                               {"count", segment.count},
                               {"selected", segment.selected}});
    }
    return out;
}

QVariantList CrewBoardModel::chips() const {
    QVariantList out;
    if (!screen_) {
        return out;
    }
    for (const auto& chip : languageChips(views()->state().filter())) {
        out.append(QVariantMap{
            {"label", qtext(chip.label)}, {"code", qtext(chip.code)}, {"selected", chip.selected}});
    }
    return out;
}

bool CrewBoardModel::filterActive() const {
    return screen_ && hasActiveFilter(views()->state().filter());
}

QString CrewBoardModel::tally() const {
    return qtext(boardTallyOf(language(), visible()).text);
}

QString CrewBoardModel::tallySos() const {
    return qtext(boardTallyOf(language(), visible()).sos.value_or(""));
}

bool CrewBoardModel::quotaShown() const {
    // Shown only when the counter rules give a value for this sign-in state and beacon count.
    return screen_ &&
           barQuotaCounter(views()->state().user() != nullptr, views()->state().activeBeaconCount())
               .has_value();
}

QString CrewBoardModel::quotaText() const {
    return screen_ ? qtext(quotaCounter(views()->state().activeBeaconCount()).text) : QString();
}

bool CrewBoardModel::atLimit() const {
    return screen_ && atBeaconLimit(views()->state().activeBeaconCount());
}

QString CrewBoardModel::launchTooltip() const {
    return screen_
               ? qtext(matchmaking::launchTooltip(language(), views()->state().activeBeaconCount())
                           .value_or(""))
               : QString();
}

QString CrewBoardModel::emptyTitle() const {
    // The empty state's wording differs when a filter is active.
    return qtext(matchmaking::emptyTitle(language(), filterActive()));
}

QString CrewBoardModel::emptyText() const {
    return qtext(matchmaking::emptyText(language(), filterActive()));
}

QString CrewBoardModel::selectedId() const {
    return screen_ && screen_->selectedId() ? qtext(*screen_->selectedId()) : QString();
}

QVariantMap CrewBoardModel::detail() const {
    if (!screen_) {
        return {};
    }
    // The detail is empty when the selected id is not among the visible listings.
    const Listing* listing = screen_->selectedIn(visible());
    if (!listing) {
        return {};
    }
    const AuthUserPtr user = views()->state().user();
    // Signed out, no uid is passed to the detail rules.
    const DetailContent d =
        detailContent(language(), *listing,
                      user ? std::optional<std::string>(user->uid) : std::nullopt, loopNow());
    return {{"id", qtext(listing->id)},
            {"headline", qtext(d.headline)},
            {"symbol", symbolName(d.symbol)},
            {"color", qcolor(d.color)},
            {"subtitle", qtext(d.subtitle.value_or(""))},
            {"rows", detailRows(d)},
            {"noteCaption", qtext(detailTexts(language()).noteCaption)},
            {"note", qtext(d.note.value_or(""))}};
}

QString CrewBoardModel::salonsHeading() const {
    return qtext(channelTexts(language()).heading);
}

QVariantList CrewBoardModel::salons() const {
    QVariantList out;
    if (!screen_) {
        return out;
    }
    const AuthUserPtr user = views()->state().user();
    const ChannelTexts texts = channelTexts(language());
    // Each button carries an action name, label, symbol and argument, and QML sends the name and
    // argument back through salonAction.
    for (const auto& row :
         channelRows(language(), user ? std::optional<std::string>(user->uid) : std::nullopt,
                     views()->state().myMatches())) {
        QVariantList buttons;
        for (const auto& button : row.buttons) {
            buttons.append(QVariantMap{{"action", actionName(button.action)},
                                       {"label", qtext(button.label)},
                                       {"symbol", actionSymbol(button.action)},
                                       {"argument", qtext(button.argument)}});
        }
        // Every row has the same title from the channel texts.
        out.append(QVariantMap{{"matchId", qtext(row.matchId)},
                               {"title", qtext(texts.rowTitle)},
                               {"occupancy", qtext(row.occupancy)},
                               {"status", qtext(row.status)},
                               {"buttons", buttons}});
    }
    return out;
}

const Listing* CrewBoardModel::listingOf(const QString& id) const {
    const int row = list_.rowOf(id.toStdString());
    // rowOf gives a negative row for an unknown id, which reads as no listing.
    return row < 0 ? nullptr : list_.listingAt(row);
}

void CrewBoardModel::setSearchText(const QString& text) {
    // Writing back the text already set starts no new search.
    if (screen_ && text != searchText()) {
        screen_->setSearchText(text.toStdString());
    }
}

void CrewBoardModel::tapSegment(const QString& key) {
    if (screen_) {
        screen_->tapSegment(key.isEmpty() ? std::nullopt
                                          : std::optional<std::string>(key.toStdString()));
    }
}

void CrewBoardModel::tapChip(const QString& code) {
    // Does nothing before bind.
    forwardTo(screen_, &CrewScreenState::tapLanguageChip, code.toStdString());
}

void CrewBoardModel::pull() {
    if (screen_ && boardPullable(boardContent(
                       views()->state().authResolved(), views()->state().listingsLoaded(),
                       views()->state().listingsError() != nullptr, visible().empty()))) {
        screen_->pullToRefresh().pull();
    }
}

void CrewBoardModel::salonAction(const QString& action, const QString& argument) {
    if (!screen_) {
        return;
    }
    const std::string arg = argument.toStdString();
    // Compares against the names actionName gives; any other name does nothing.
    if (action == QLatin1String("openDiscord")) {
        screen_->openChannel(arg);
    } else if (action == QLatin1String("relist")) {
        screen_->relist(arg);
    } else if (action == QLatin1String("freeAbsentSeats")) {
        screen_->freeAbsentSeats(arg);
    } else if (action == QLatin1String("closeSession")) {
        screen_->closeSession(arg);
    } else if (action == QLatin1String("leave")) {
        screen_->leave(arg);
    }
}

}  // namespace veltrakin::matchmaking
