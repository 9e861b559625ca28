// The authentication gate's choice and the sign-in screen's rules and texts.
#pragma once

#include <string>
#include <string_view>

#include "app/l10n/l.h"
#include "app/matchmaking/auth/auth_user.h"

namespace veltrakin::matchmaking {

// What the gate shows in the shell's body.
enum class GateChoice { splash, signIn, child };

// The splash until the authentication state is known, then the signed-in
// view while a user is set, else the sign-in screen.
GateChoice gateChoice(bool authResolved, const AuthUser* user);

// The sign-in running on a sign-in screen.
enum class Pending { none, google };

// "_Pending." followed by the value's name.
std::string_view nameOf(Pending pending);

// What the screen's controls offer while a sign-in is (or is not) running.
struct LoginControls {
    bool googleEnabled;
    bool googleBusy;  // the progress ring replaces the glyph
    bool emailEnabled;
    bool waitingShown;  // the browser-wait line with its Cancel
};

LoginControls loginControls(Pending pending);

// The text the error-detail dialog shows for a failed Google sign-in: the
// localised text of the two codes it knows, the code itself otherwise.
std::string failureText(const app::L& l, const std::string& code);

struct LoginTexts {
    std::string title;
    std::string lead;
    std::string google;
    std::string waiting;
    std::string waitingCancel;
    std::string separator;
    std::string email;
    std::string sameAccountNote;
    std::string freeNote;
};

LoginTexts loginTexts(const app::L& l);

}  // namespace veltrakin::matchmaking
