// The application's e-mail failure codes for Firebase Authentication codes,
// and the codes by which Firebase reports a sign-in the user cancelled.
#pragma once

#include <optional>
#include <string>

namespace veltrakin::matchmaking {

struct EmailAuthError {
    // "email_invalid", "email_in_use", ... for the codes the screens know;
    // none for any other Firebase code.
    static std::optional<std::string> fromFirebaseCode(const std::string& firebaseCode);
};

// "canceled", "cancelled", "user-canceled", "user-cancelled",
// "web-context-canceled", "web-context-cancelled".
bool isUserCancellationCode(const std::string& code);

}  // namespace veltrakin::matchmaking
