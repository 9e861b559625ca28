/*
 * Shows one beacon's detail in one of two modes, chosen by layerId. On a pushed page the listing
 * comes once from the entry's arguments. In the board's pane (layerId 0) refresh looks it up by
 * listingId among the board's visible listings. Every getter derives a DetailContent from the
 * listing, the signed-in user and loopNow() through content(). The state, the language, the
 * palette and an AgeClock therefore only have to emit changed to make QML read again. The
 * destructor ends the pane's ShownScope before the clock is dropped.
 */
#include "app/matchmaking/ui/views/listing_detail_model.h"

#include <QQmlEngine>

#include "app/matchmaking/domain/activity_taxonomy.h"
#include "app/matchmaking/loop_now.h"
#include "app/matchmaking/ui/beacon_values.h"
#include "app/matchmaking/ui/board/beacon_rules.h"
#include "app/matchmaking/ui/board/board_rules.h"
#include "app/ui/theme_object.h"

namespace veltrakin::matchmaking {

ListingDetailModel::ListingDetailModel(QObject* parent)
    : LayerViewModel(ViewHolder::page, parent) {}

ListingDetailModel::~ListingDetailModel() {
    // Only the pane creates this scope; its state's context was built within it. A page model has
    // none.
    if (paneShown_) {
        paneShown_->end();
    }
    ages_.reset();
}

void ListingDetailModel::bind(IdentityViews& views) {
    // A nonzero layerId means a pushed page. The listing is fixed from the arguments, and the
    // state's close action pops the page.
    if (layerId() != 0) {
        if (const auto arguments = entryArguments<ListingDetailArguments>()) {
            listing_ = arguments->listing;
            listingId_ = qtext(arguments->listing.id);
        }
        const ViewContext context = entryContext();
        state_ = ListingDetailState::create(context, views.state(),
                                            ListingDetailState::popPage(context));
    } else {
        // The pane has no entry, so the model owns a ShownScope and builds the state's context
        // within it. The state's close callback becomes the closed signal.
        paneShown_ = std::make_unique<ShownScope>();
        state_ = ListingDetailState::create(views.context().within(*paneShown_), views.state(),
                                            [this] { emit closed(); });
        // listingId may have been set from QML before bind, so the pane resolves it now.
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
    // The clock's source yields the listing's creation time, or an empty list while no listing is
    // shown. Its tick emits changed.
    ages_ = std::make_unique<AgeClock>(
        [this] {
            return listing_ ? std::vector<Instant>{listing_->createdAt} : std::vector<Instant>{};
        },
        [this] { emit changed(); });
    emit changed();
}

void ListingDetailModel::refresh() {
    // Only the pane looks the listing up again; a page keeps the one from its arguments. If no
    // visible listing has the id, listing_ stays empty and present reads false. If several share
    // the id, the last one wins.
    if (views() && layerId() == 0) {
        listing_.reset();
        for (const auto& listing : views()->state().visible()) {
            if (qtext(listing.id) == listingId_) {
                listing_ = listing;
            }
        }
    }
    if (ages_) {
        // The listing, and with it its creation time, may have changed, so the clock is
        // rescheduled.
        ages_->reschedule();
    }
    emit changed();
}

QString ListingDetailModel::listingId() const {
    return listingId_;
}

void ListingDetailModel::setListingId(const QString& id) {
    // An unchanged id emits nothing.
    if (id == listingId_) {
        return;
    }
    listingId_ = id;
    // The pane looks the new id up at once. Before bind, or on a page, only the stored id changes.
    if (views() && layerId() == 0) {
        refresh();
    } else {
        emit changed();
    }
}

std::optional<DetailContent> ListingDetailModel::content() const {
    if (!views() || !listing_) {
        return std::nullopt;
    }
    // When nobody is signed in, nullopt is passed as the uid to the owner test.
    const AuthUserPtr user = views()->state().user();
    return detailContent(views()->context().language(), *listing_,
                         user ? std::optional<std::string>(user->uid) : std::nullopt, loopNow());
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
    // Each action needs both a state and a shown listing; otherwise the tap is ignored.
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

}  // namespace veltrakin::matchmaking
