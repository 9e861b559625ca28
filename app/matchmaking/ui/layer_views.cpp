#include "app/matchmaking/ui/layer_views.h"

#include "app/matchmaking/ui/login_screen.h"

namespace veltrakin::matchmaking {

std::vector<std::pair<std::string, const char*>> moduleViews() {
    return {
        {kLoginPage, "LoginPage.qml"},
    };
}

}  // namespace veltrakin::matchmaking
