/*
 * Binds four QML view models to their state objects once the Identity's views are found: each bind
 * reads its entry's arguments and context, creates the state, follows it and the language, and
 * re-emits its changes as Qt signals. Property getters derive their values on demand from the
 * state or the listing and give empty values until bind has run. ListingDetailModel works two
 * ways: on a pushed page (nonzero layerId) it keeps the listing it was opened with, and in the
 * board's pane (layerId 0) it looks the listing up by listingId among the board's visible beacons
 * on each refresh.
 */
#include "app/matchmaking/ui/crew_page_view_models.h"

#include <QQmlEngine>

#include "app/matchmaking/domain/activity_taxonomy.h"
#include "app/matchmaking/ui/beacon_values.h"
#include "app/matchmaking/ui/board/beacon_rules.h"
#include "app/matchmaking/ui/board/board_rules.h"
#include "app/ui/theme_object.h"

namespace veltrakin::matchmaking {

namespace {

// Ages are taken from the current scheduler's clock rather than from system_clock::now directly.
std::chrono::system_clock::time_point now() {
    return engine::Scheduler::current().now();
}

}  // namespace

// ---- Beacon detail ---------------------------------------------------------

ListingDetailModel::ListingDetailModel(QObject* parent)
    : LayerViewModel(ViewHolder::page, parent) {}

// The pane's state is shared and may outlive this model; ending the scope makes its tokens answer
// false, so any continuation that checks its token sees the pane as gone.
ListingDetailModel::~ListingDetailModel() {
    if (paneShown_) {
        paneShown_->end();
    }
    ages_.reset();
}

void ListingDetailModel::bind(IdentityViews& views) {
    // A nonzero layerId means a pushed page: the listing comes from the page's arguments once, and
    // refresh never replaces it.
    if (layerId() != 0) {
        if (const auto arguments = entryArguments<ListingDetailArguments>()) {
            listing_ = arguments->listing;
            listingId_ = qtext(arguments->listing.id);
        }
        const ViewContext context = entryContext();
        // The page variant gets popPage(context) as its close action; the pane variant emits
        // closed instead.
        state_ = ListingDetailState::create(context, views.state(),
                                            ListingDetailState::popPage(context));
    } else {
        // The pane has no stack entry of its own, so it gets a scope inside the window's context,
        // which the destructor ends.
        paneShown_ = std::make_unique<ShownScope>();
        state_ = ListingDetailState::create(views.context().within(*paneShown_), views.state(),
                                            [this] { emit closed(); });
        // The pane looks its listing up at once, since listingId may have been set before bind,
        // when only the id was stored.
        refresh();
    }
    // The owner test follows the signed-in player; the pane also follows the
    // board's current beacon.
    following_.follow(views.state(), [this] { refresh(); });
    followLanguage(&ListingDetailModel::changed);
    // The symbol's colour follows the palette at once, as the cards do.
    if (auto* theme = app::EngineSingleton<app::ThemeObject>::of(qmlEngine(this))) {
        connect(theme, &app::ThemeObject::paletteChanged, this, &ListingDetailModel::changed);
    }
    // Created after the state exists; its callback only re-emits changed, and content() then
    // recomputes the age from now().
    ages_ = std::make_unique<AgeClock>([this] { emit changed(); });
    emit changed();
}

void ListingDetailModel::refresh() {
    // Only the pane looks the listing up; the loop keeps the last match, and with no match
    // listing_ stays empty so present turns false.
    if (views() && layerId() == 0) {
        listing_.reset();
        for (const auto& listing : views()->state().visible()) {
            if (qtext(listing.id) == listingId_) {
                listing_ = listing;
            }
        }
    }
    emit changed();
}

QString ListingDetailModel::listingId() const {
    return listingId_;
}

void ListingDetailModel::setListingId(const QString& id) {
    // An unchanged id returns before any signal, so writing back the same value causes no refresh.
    if (id == listingId_) {
        return;
    }
    listingId_ = id;
    // Before bind, or on a page, the id is only stored and announced; bind's refresh picks it up
    // for the pane.
    if (views() && layerId() == 0) {
        refresh();
    } else {
        emit changed();
    }
}

std::optional<DetailContent> ListingDetailModel::content() const {
    // Empty until bind has run or while no listing is present; each getter below calls this
    // afresh, so every property reads the current user, language and time.
    if (!views() || !listing_) {
        return std::nullopt;
    }
    const AuthUserPtr user = views()->state().user();
    // A signed-out player passes no uid to detailContent.
    return detailContent(views()->context().language(), *listing_,
                         user ? std::optional<std::string>(user->uid) : std::nullopt, now());
}

QString ListingDetailModel::headline() const {
    const auto c = content();
    return c ? qtext(c->headline) : QString();
}
QString ListingDetailModel::symbol() const {
    const auto c = content();
    return c ? symbolName(c->symbol) : QString();
}
QColor ListingDetailModel::color() const {
    const auto c = content();
    return c ? qcolor(c->color) : QColor();
}
QString ListingDetailModel::subtitle() const {
    const auto c = content();
    return c && c->subtitle ? qtext(*c->subtitle) : QString();
}
QVariantList ListingDetailModel::rows() const {
    const auto c = content();
    return c ? detailRows(*c) : QVariantList();
}
QString ListingDetailModel::note() const {
    const auto c = content();
    return c && c->note ? qtext(*c->note) : QString();
}
bool ListingDetailModel::owner() const {
    const auto c = content();
    return c && c->owner;
}
QString ListingDetailModel::answer() const {
    const auto c = content();
    return c ? qtext(c->answer) : QString();
}

QVariantMap ListingDetailModel::texts() const {
    if (!views()) {
        return {};
    }
    const DetailTexts t = detailTexts(views()->context().language());
    return {{"noteCaption", qtext(t.noteCaption)},
            {"closeMine", qtext(t.closeMine)},
            {"report", qtext(t.report)}};
}

void ListingDetailModel::closeMine() {
    // Each action does nothing until bind has created the state and a listing is present.
    if (state_ && listing_) {
        state_->closeMine(*listing_);
    }
}
void ListingDetailModel::join() {
    if (state_ && listing_) {
        state_->join(*listing_);
    }
}
void ListingDetailModel::report() {
    if (state_ && listing_) {
        state_->report(*listing_);
    }
}

// ---- Posting form ----------------------------------------------------------

PostListingModel::PostListingModel(QObject* parent) : LayerViewModel(ViewHolder::page, parent) {}
PostListingModel::~PostListingModel() = default;

void PostListingModel::bind(IdentityViews& views) {
    // The form state comes from this page entry's context; its changes re-emit both changed and
    // enteredChanged, since a state change may alter the entered texts too.
    state_ = PostListingScreenState::create(entryContext(), views.state());
    following_.follow(*state_, [this] {
        emit changed();
        emit enteredChanged();
    });
    followLanguage(&PostListingModel::textsChanged);
    // Emitted once after bind so QML reads the real values instead of the empty ones given before.
    emit changed();
    emit enteredChanged();
    emit textsChanged();
}

QVariantMap PostListingModel::texts() const {
    // Empty until bind; the last two entries are constants, not part of PostTexts.
    if (!state_) {
        return {};
    }
    const PostTexts t = state_->texts();
    return {{"title", qtext(t.title)},
            {"beaconTypeLabel", qtext(t.beaconTypeLabel)},
            {"activityLabel", qtext(t.activityLabel)},
            {"roleLabel", qtext(t.roleLabel)},
            {"situationLabel", qtext(t.situationLabel)},
            {"rewardLabel", qtext(t.rewardLabel)},
            {"languageLabel", qtext(t.languageLabel)},
            {"slotsLabel", qtext(t.slotsLabel)},
            {"systemLabel", qtext(t.systemLabel)},
            {"noteLabel", qtext(t.noteLabel)},
            {"approvalTitle", qtext(t.approvalTitle)},
            {"approvalSubtitle", qtext(t.approvalSubtitle)},
            {"less", qtext(t.less)},
            {"more", qtext(t.more)},
            {"situationHint", qtext(t.situationHint)},
            {"rewardHint", qtext(t.rewardHint)},
            {"noteHint", qtext(t.noteHint)},
            {"rewardSuffix", qtext(kRewardSuffix)},
            {"systemHint", qtext(kSystemHint)}};
}

QVariantList PostListingModel::typeOptions() const {
    QVariantList out;
    if (!views()) {
        return out;
    }
    for (const PostOption& option : postOptions(views()->context().language())) {
        // The activity option shows the same symbol for every activity.
        const BeaconSymbol symbol = option.type == BeaconType::activity
                                        ? BeaconSymbol::group
                                        : beaconIcon(option.type, "autre");
        out.append(QVariantMap{{"key", qtext(option.key)},
                               {"label", qtext(option.label)},
                               {"symbol", symbolName(symbol)},
                               {"color", qcolor(beaconColor(option.type))}});
    }
    return out;
}

QString PostListingModel::beaconType() const {
    if (!state_ || !views()) {
        return {};
    }
    // The form stores a BeaconType; this maps it back to the option key QML uses through the
    // current language's option list, and no match gives an empty string.
    for (const PostOption& option : postOptions(views()->context().language())) {
        if (option.type == state_->form().beaconType) {
            return qtext(option.key);
        }
    }
    return {};
}

bool PostListingModel::urgent() const {
    return state_ && isUrgent(state_->form().beaconType);
}

QColor PostListingModel::typeColor() const {
    return state_ ? qcolor(beaconColor(state_->form().beaconType)) : QColor();
}

QVariantList PostListingModel::activities() const {
    QVariantList out;
    // The list depends on neither state nor language, which is why the header declares it
    // CONSTANT.
    for (const Activity& entry : matchmaking::activities()) {
        out.append(QVariantMap{{"value", qtext(entry.key)}, {"label", qtext(entry.label)}});
    }
    return out;
}

QString PostListingModel::activity() const {
    return state_ ? qtext(state_->form().activity) : QString();
}

QVariantList PostListingModel::roles() const {
    QVariantList out;
    if (state_) {
        // Each role is both value and label.
        for (const std::string& role : state_->form().roles()) {
            out.append(QVariantMap{{"value", qtext(role)}, {"label", qtext(role)}});
        }
    }
    return out;
}

QString PostListingModel::role() const {
    return state_ ? qtext(state_->form().shownRole()) : QString();
}

QVariantList PostListingModel::languages() const {
    QVariantList out;
    for (const LanguageOption& option : postLanguageOptions()) {
        out.append(QVariantMap{{"value", qtext(option.value)}, {"label", qtext(option.label)}});
    }
    return out;
}

QString PostListingModel::language() const {
    return state_ ? qtext(state_->form().language) : QString();
}
int PostListingModel::headcount() const {
    // Before bind the counter shows kMinSlots rather than zero.
    return state_ ? state_->form().headcount : kMinSlots;
}
bool PostListingModel::canDecrement() const {
    return state_ && state_->form().canDecrement();
}
bool PostListingModel::canIncrement() const {
    return state_ && state_->form().canIncrement();
}
bool PostListingModel::requiresApproval() const {
    return state_ && state_->form().requiresApproval;
}
QString PostListingModel::situation() const {
    return state_ ? qtext(state_->form().situation) : QString();
}
QString PostListingModel::reward() const {
    return state_ ? qtext(state_->form().reward) : QString();
}
QString PostListingModel::system() const {
    return state_ ? qtext(state_->form().system) : QString();
}
QString PostListingModel::note() const {
    return state_ ? qtext(state_->form().note) : QString();
}
QString PostListingModel::situationError() const {
    return state_ && state_->form().situationError ? qtext(*state_->form().situationError)
                                                   : QString();
}

void PostListingModel::setSituation(const QString& text) {
    // Only a text that differs from the form's is forwarded, yet enteredChanged is always emitted
    // so the field re-reads situation() and shows the form's text.
    if (state_ && text != situation()) {
        state_->setSituation(text.toStdString());
    }
    emit enteredChanged();
}
void PostListingModel::setReward(const QString& text) {
    forwardTo(state_, &PostListingScreenState::setReward, text.toStdString());
    emit enteredChanged();
}
void PostListingModel::setSystem(const QString& text) {
    forwardTo(state_, &PostListingScreenState::setSystem, text.toStdString());
    emit enteredChanged();
}
void PostListingModel::setNote(const QString& text) {
    forwardTo(state_, &PostListingScreenState::setNote, text.toStdString());
    emit enteredChanged();
}

void PostListingModel::chooseType(const QString& optionKey) {
    if (!state_ || !views()) {
        return;
    }
    // Every option whose key matches sets its type; an unknown key changes nothing.
    for (const PostOption& option : postOptions(views()->context().language())) {
        if (qtext(option.key) == optionKey) {
            state_->setBeaconType(option.type);
        }
    }
}
void PostListingModel::chooseActivity(const QString& key) {
    forwardTo(state_, &PostListingScreenState::chooseActivity, key.toStdString());
}
void PostListingModel::chooseRole(const QString& role) {
    forwardTo(state_, &PostListingScreenState::setRole, role.toStdString());
}
void PostListingModel::chooseLanguage(const QString& code) {
    forwardTo(state_, &PostListingScreenState::setLanguage, code.toStdString());
}

// ---- Join sheet ------------------------------------------------------------

JoinSheetModel::JoinSheetModel(QObject* parent) : LayerViewModel(ViewHolder::sheet, parent) {}
JoinSheetModel::~JoinSheetModel() = default;

void JoinSheetModel::bind(IdentityViews& views) {
    // Without arguments or their shared board state no JoinSheetState is made, and every getter
    // then gives empty values.
    const auto arguments = entryArguments<JoinSheetArguments>();
    if (!arguments || !arguments->state) {
        return;
    }
    state_ =
        JoinSheetState::create(entryContext(), *arguments->state, arguments->listingId,
                               arguments->urgent, views.urlOpener(), views.voiceChannelSettings());
    // Following is set up before start below, so changes made during start already emit changed.
    following_.follow(*state_, [this] { emit changed(); });
    followLanguage(&JoinSheetModel::changed);
    // The join starts as the sheet is first shown.
    state_->start();
}

std::optional<JoinSheetView> JoinSheetModel::view() const {
    if (!state_) {
        return std::nullopt;
    }
    return state_->view();
}

QString JoinSheetModel::title() const {
    const auto v = view();
    return v ? qtext(v->title) : QString();
}

QString JoinSheetModel::display() const {
    const auto v = view();
    if (!v) {
        return {};
    }
    // Maps the display to the string QML switches on; full, and any value outside the listed
    // cases, falls through to "full".
    switch (v->display) {
        case JoinDisplay::connecting:
            return QStringLiteral("connecting");
        case JoinDisplay::failure:
            return QStringLiteral("failure");
        case JoinDisplay::channelReady:
            return QStringLiteral("channelReady");
        case JoinDisplay::requestSent:
            return QStringLiteral("requestSent");
        case JoinDisplay::full:
            break;
    }
    return QStringLiteral("full");
}

QString JoinSheetModel::heading() const {
    const auto v = view();
    return v ? qtext(v->heading) : QString();
}
QString JoinSheetModel::message() const {
    const auto v = view();
    return v ? qtext(v->message) : QString();
}
QString JoinSheetModel::button() const {
    const auto v = view();
    return v ? qtext(v->button) : QString();
}
bool JoinSheetModel::buttonEnabled() const {
    const auto v = view();
    return v && v->buttonEnabled;
}

void JoinSheetModel::retry() {
    // Only a failed join is retried; in any other display retry does nothing.
    if (state_ && state_->failed()) {
        state_->retry();
    }
}

// ---- Confirmation dialog ---------------------------------------------------

CrewConfirmModel::CrewConfirmModel(QObject* parent) : LayerViewModel(ViewHolder::dialog, parent) {}
CrewConfirmModel::~CrewConfirmModel() = default;

void CrewConfirmModel::bind(IdentityViews&) {
    // Keeps the arguments and context rather than a state; without matching arguments the texts
    // stay empty.
    arguments_ = entryArguments<ConfirmDialogArguments>();
    context_ = entryContext();
    emit changed();
}

QString CrewConfirmModel::title() const {
    return arguments_ ? qtext(arguments_->title) : QString();
}
QString CrewConfirmModel::text() const {
    return arguments_ ? qtext(arguments_->text) : QString();
}
QString CrewConfirmModel::cancel() const {
    return arguments_ ? qtext(arguments_->cancel) : QString();
}
QString CrewConfirmModel::confirm() const {
    return arguments_ ? qtext(arguments_->confirm) : QString();
}

void CrewConfirmModel::answer(bool yes) {
    // Before bind there is no context and nothing happens; once the dialog is no longer shown,
    // closeOwnDialog closes nothing, so a second press after closing has no effect.
    if (context_) {
        context_->closeOwnDialog(yes ? DialogAnswer::yes : DialogAnswer::no);
    }
}

}  // namespace veltrakin::matchmaking
