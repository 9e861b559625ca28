#include "app/matchmaking/ui/legal_links.h"

#include <QUrl>
#include <memory>

#include "app/matchmaking/ui/header_actions_rules.h"

namespace veltrakin::matchmaking {
namespace {

bool parses(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    return parsed.isValid() && !parsed.scheme().isEmpty() && !parsed.host().isEmpty();
}

}  // namespace

engine::Future<void> openLink(const ViewContext& context, UrlOpener& opener, std::string url) {
    // The host and the text are taken first: the row may be gone by the answer.
    const std::weak_ptr<SnackBarHost> host = context.snackBarHost();
    const auto failure = headerTexts(context.language()).linkFailed;
    bool opened = false;
    if (parses(url)) {
        try {
            opened = co_await opener.open(url);
        } catch (...) {
            opened = false;
        }
    }
    if (!opened) {
        if (auto shown = host.lock()) {
            shown->show(failure);
        }
    }
}

}  // namespace veltrakin::matchmaking
