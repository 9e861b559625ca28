#include "app/matchmaking/ui/layer_views.h"

#include "app/matchmaking/ui/board/crew_screen.h"
#include "app/matchmaking/ui/board/join_flow.h"
#include "app/matchmaking/ui/board/post_form.h"
#include "app/matchmaking/ui/login_screen.h"

namespace veltrakin::matchmaking {

std::vector<std::pair<std::string, const char*>> moduleViews() {
    return {
        {kLoginPage, "LoginPage.qml"},
        {kListingDetailPage, "ListingDetailPage.qml"},
        {kPostListingPage, "PostListingPage.qml"},
        {kJoinSheet, "JoinSheet.qml"},
        {kConfirmDialog, "CrewConfirmDialog.qml"},
    };
}

}  // namespace veltrakin::matchmaking
