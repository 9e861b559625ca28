/*
 * Gives the privacy and legal-notice links their labels in the window's current language, and
 * opens them. Each tap builds a URL from the locale name and the legal-pages host, then starts an
 * asynchronous open whose future nobody waits for. Labels are empty and taps do nothing while
 * views() is null.
 */
#include "app/matchmaking/ui/views/legal_links_model.h"

#include "app/ads/consent_manager.h"
#include "app/matchmaking/ui/header_actions_rules.h"
#include "app/matchmaking/ui/identity_views.h"
#include "app/matchmaking/ui/legal_links.h"
#include "app/matchmaking/ui/mine_row_rules.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::matchmaking {

namespace {

// Holds the opener for as long as the call runs.
engine::Future<void> openHeld(ViewContext context, std::shared_ptr<UrlOpener> opener,
                              std::string url) {
    // The opener arrives by value as a shared_ptr, so the coroutine frame keeps it alive until
    // openLink finishes, even if the model is gone by then.
    co_await openLink(context, *opener, std::move(url));
}

}  // namespace

LegalLinksModel::LegalLinksModel(QObject* parent) : WindowViewModel(parent) {}
LegalLinksModel::~LegalLinksModel() = default;

void LegalLinksModel::bind(IdentityViews&) {
    followLanguage(&LegalLinksModel::changed);
    // Emitted once so that the labels, empty before bind, are read again now that views() can
    // answer.
    emit changed();
}

QString LegalLinksModel::privacyLabel() const {
    return views() ? qtext(headerTexts(views()->context().language()).privacyLink) : QString();
}
QString LegalLinksModel::legalLabel() const {
    return views() ? qtext(headerTexts(views()->context().language()).legalLink) : QString();
}

void LegalLinksModel::openPrivacy() {
    if (views()) {
        open(privacyUrl(views()->localeName(), views()->services().legalPagesHost));
    }
}
void LegalLinksModel::openLegal() {
    if (views()) {
        open(legalUrl(views()->localeName(), views()->services().legalPagesHost));
    }
}

// The opener is held by the call: the row may go before the answer.
void LegalLinksModel::open(std::string url) {
    // Callers check views() first; open itself dereferences it. A null opener is replaced by a
    // RefusingUrlOpener, so openLink always has an opener to call.
    std::shared_ptr<UrlOpener> opener = views()->services().urlOpener;
    if (!opener) {
        opener = std::make_shared<RefusingUrlOpener>();
    }
    openHeld(views()->context(), std::move(opener), std::move(url)).ignore();
}

}  // namespace veltrakin::matchmaking
