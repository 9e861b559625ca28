#include "app/matchmaking/ui/layer_views.h"

#include "app/matchmaking/ui/account_sheet.h"
#include "app/matchmaking/ui/discord_required_sheet.h"
#include "app/matchmaking/ui/login_screen.h"
#include "app/matchmaking/ui/match_requests_sheet.h"

namespace veltrakin::matchmaking {

std::vector<std::pair<std::string, const char*>> moduleViews() {
    return {
        {kLoginPage, "LoginPage.qml"},
        {kDiscordRequiredSheet, "DiscordRequiredSheet.qml"},
        {kMatchRequestsSheet, "MatchRequestsSheet.qml"},
        {kAccountSheet, "AccountSheet.qml"},
        {kDeleteAccountDialog, "DeleteAccountDialog.qml"},
    };
}

}  // namespace veltrakin::matchmaking
