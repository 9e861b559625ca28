#include "app/matchmaking/ui/layer_views.h"

#include "app/matchmaking/ui/email_auth_screen.h"
#include "app/matchmaking/ui/error_detail_dialog.h"
#include "app/matchmaking/ui/login_screen.h"

namespace veltrakin::matchmaking {

std::vector<std::pair<std::string, const char*>> moduleViews() {
    return {
        {kLoginPage, "LoginPage.qml"},
        {kEmailAuthPage, "EmailAuthScreen.qml"},
        {kEmailAuthInfoDialog, "EmailInfoDialog.qml"},
        {kEmailAuthResetDialog, "EmailResetDialog.qml"},
        {kErrorDetailDialog, "ErrorDetailDialog.qml"},
    };
}

}  // namespace veltrakin::matchmaking
