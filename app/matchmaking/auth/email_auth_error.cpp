/*
 * Maps Firebase Authentication error codes to the application's e-mail failure codes by a linear
 * search of a fixed table, and recognises the spellings Firebase uses for a sign-in the user
 * cancelled.
 */
#include "app/matchmaking/auth/email_auth_error.h"

#include <array>
#include <utility>

namespace veltrakin::matchmaking {

std::optional<std::string> EmailAuthError::fromFirebaseCode(const std::string& firebaseCode) {
    // Four Firebase codes for a wrong password, an unknown user or a bad credential all fold into
    // "email_bad_credentials", so the screens cannot tell which one it was.
    static constexpr std::array<std::pair<const char*, const char*>, 10> kCodes{{
        {"invalid-email", "email_invalid"},
        {"email-already-in-use", "email_in_use"},
        {"weak-password", "email_weak_password"},
        {"wrong-password", "email_bad_credentials"},
        {"user-not-found", "email_bad_credentials"},
        {"invalid-credential", "email_bad_credentials"},
        {"invalid-login-credentials", "email_bad_credentials"},
        {"too-many-requests", "email_too_many_requests"},
        {"network-request-failed", "email_network"},
        {"user-disabled", "email_user_disabled"},
    }};
    // The first exact, case-sensitive match wins; a code not in the table gives none.
    for (const auto& [firebase, ours] : kCodes) {
        if (firebaseCode == firebase) {
            return std::string(ours);
        }
    }
    return std::nullopt;
}

bool isUserCancellationCode(const std::string& code) {
    return code == "canceled" || code == "cancelled" || code == "user-canceled" ||
           code == "user-cancelled" || code == "web-context-canceled" ||
           code == "web-context-cancelled";
}

}  // namespace veltrakin::matchmaking
