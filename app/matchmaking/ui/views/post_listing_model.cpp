/*
 * Backs the form for posting a beacon. bind builds a PostListingScreenState on the entry context
 * and the window's state, and every getter reads the state's current form and converts it for QML.
 * Three signals split the refreshes. Each state change fires changed and enteredChanged, and each
 * text setter fires enteredChanged too. textsChanged fires at bind and is hooked to
 * followLanguage. The option lists are rebuilt on every read. Type options come from postOptions
 * for the current language, and the model maps between the form's BeaconType and the option key
 * QML sees.
 */
#include "app/matchmaking/ui/views/post_listing_model.h"

#include <QQmlEngine>

#include "app/matchmaking/domain/activity_taxonomy.h"
#include "app/matchmaking/ui/beacon_values.h"
#include "app/matchmaking/ui/board/beacon_rules.h"
#include "app/matchmaking/ui/board/board_rules.h"
#include "app/ui/theme_object.h"

namespace veltrakin::matchmaking {

PostListingModel::PostListingModel(QObject* parent) : LayerViewModel(ViewHolder::page, parent) {}
PostListingModel::~PostListingModel() = default;

void PostListingModel::bind(IdentityViews& views) {
    state_ = PostListingScreenState::create(entryContext(), views.state());
    // A state change can alter both the derived values and the entered texts, so both signals
    // fire.
    following_.follow(*state_, [this] {
        emit changed();
        emit enteredChanged();
    });
    followLanguage(&PostListingModel::textsChanged);
    // Emitted once so QML reads again everything that was empty before the state existed.
    emit changed();
    emit enteredChanged();
    emit textsChanged();
}

QVariantMap PostListingModel::texts() const {
    if (!state_) {
        return {};
    }
    const PostTexts t = state_->texts();
    // The last two entries, the reward suffix and the system hint, are fixed constants rather than
    // texts from the state, sent through the same conversion.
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
        // Each option carries the key that chooseType and beaconType match on, plus its symbol and
        // its type's colour.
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
    // This maps the form's type back to an option key. If no option in the current language has
    // that type, QML gets an empty string.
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
    // This list does not read the state, so it is filled even before bind.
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
        // The roles are whatever the form currently offers, and each one serves as both value and
        // label.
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
    // Only this setter compares against the current text, so writing the same text back never
    // reaches the state. enteredChanged is emitted either way, so the field reads the value again.
    if (state_ && text != situation()) {
        state_->setSituation(text.toStdString());
    }
    emit enteredChanged();
}
void PostListingModel::setReward(const QString& text) {
    // The other setters forward unconditionally, and enteredChanged follows each one, even before
    // bind.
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
    // Keys are matched against the options of the current language. An unknown key leaves the type
    // as it was. If several options share a key, each match is applied in turn and the last one
    // sticks.
    if (!state_ || !views()) {
        return;
    }
    for (const PostOption& option : postOptions(views()->context().language())) {
        if (qtext(option.key) == optionKey) {
            state_->setBeaconType(option.type);
        }
    }
}
void PostListingModel::chooseActivity(const QString& key) {
    // Activity, role and language reach the state as plain strings, with no check here.
    forwardTo(state_, &PostListingScreenState::chooseActivity, key.toStdString());
}
void PostListingModel::chooseRole(const QString& role) {
    forwardTo(state_, &PostListingScreenState::setRole, role.toStdString());
}
void PostListingModel::chooseLanguage(const QString& code) {
    forwardTo(state_, &PostListingScreenState::setLanguage, code.toStdString());
}

}  // namespace veltrakin::matchmaking
