/*
 * Lists, for each page, sheet and dialog name declared in the included headers, the view file that
 * draws it; installIdentityViews turns each file into a URL under the module's resource prefix and
 * registers it by that name.
 */
#include "app/matchmaking/ui/layer_views.h"

#include "app/matchmaking/ui/account_sheet.h"
#include "app/matchmaking/ui/board/crew_screen.h"
#include "app/matchmaking/ui/board/join_flow.h"
#include "app/matchmaking/ui/board/post_form.h"
#include "app/matchmaking/ui/discord_required_sheet.h"
#include "app/matchmaking/ui/email_auth_screen.h"
#include "app/matchmaking/ui/error_detail_dialog.h"
#include "app/matchmaking/ui/login_screen.h"
#include "app/matchmaking/ui/match_requests_sheet.h"

namespace veltrakin::matchmaking {

// Thirteen pairs, built anew on each call; for a name left out here the viewSource lookup gives an
// empty URL.
std::vector<std::pair<std::string, const char*>> moduleViews() {
    return {
        {kLoginPage, "LoginPage.qml"},
        {kDiscordRequiredSheet, "DiscordRequiredSheet.qml"},
        {kMatchRequestsSheet, "MatchRequestsSheet.qml"},
        {kAccountSheet, "AccountSheet.qml"},
        {kDeleteAccountDialog, "DeleteAccountDialog.qml"},
        {kListingDetailPage, "ListingDetailPage.qml"},
        {kPostListingPage, "PostListingPage.qml"},
        {kJoinSheet, "JoinSheet.qml"},
        {kConfirmDialog, "CrewConfirmDialog.qml"},
        {kEmailAuthPage, "EmailAuthScreen.qml"},
        {kEmailAuthInfoDialog, "EmailInfoDialog.qml"},
        {kEmailAuthResetDialog, "EmailResetDialog.qml"},
        {kErrorDetailDialog, "ErrorDetailDialog.qml"},
    };
}

}  // namespace veltrakin::matchmaking
