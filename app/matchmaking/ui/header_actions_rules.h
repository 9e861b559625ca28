// The app bar's account and requests buttons, the legal links and the
// error-detail dialog: their rules and texts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/l10n/l.h"
#include "app/matchmaking/models/match_request.h"

namespace veltrakin::matchmaking {

// The requests waiting for the player's decision.
std::size_t pendingCount(const std::vector<MatchRequest>& requestsForMe);

// The badge's text: none ("") at 0, the count in decimal, "999+" above 999.
std::string badgeText(std::size_t count);

// The first code point of the name in upper case, or "?" for an empty name.
std::string avatarInitial(const std::string& name);

// The account button's accessible name: "Open account, " and the user name.
std::string accountButtonLabel(const app::L& l, const std::string& name);

// The legal pages on the maker's host: the French page when the locale's
// language code is "fr", the English page otherwise.
std::string legalUrl(const std::string& locale, const std::string& host);
std::string privacyUrl(const std::string& locale, const std::string& host);

struct HeaderTexts {
    std::string openAccount;
    std::string requests;  // requests button tooltip
    std::string privacyLink;
    std::string legalLink;
    std::string linkFailed;  // snack bar
    std::string errorDialogTitle;
    std::string errorDialogCopy;
    std::string errorDialogClose;
};

HeaderTexts headerTexts(const app::L& l);

}  // namespace veltrakin::matchmaking
