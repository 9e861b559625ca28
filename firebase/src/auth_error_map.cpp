/*
 * Turns an error message from the sign-in service into a short lowercase code: the text before the
 * first " : " is trimmed of trailing spaces, looked up in a fixed table, and otherwise rewritten
 * in lowercase with underscores as hyphens.
 */
#include "veltrakin/firebase/auth_error_map.h"

#include <cctype>
#include <map>

namespace veltrakin::firebase {

std::string authCodeForServiceMessage(const std::string& message) {
    static const std::map<std::string, std::string> known = {
        {"EMAIL_EXISTS", "email-already-in-use"},
        {"INVALID_EMAIL", "invalid-email"},
        {"WEAK_PASSWORD", "weak-password"},
        {"INVALID_PASSWORD", "wrong-password"},
        {"EMAIL_NOT_FOUND", "user-not-found"},
        {"USER_NOT_FOUND", "user-not-found"},
        {"INVALID_LOGIN_CREDENTIALS", "invalid-credential"},
        {"INVALID_IDP_RESPONSE", "invalid-credential"},
        {"USER_DISABLED", "user-disabled"},
        {"TOO_MANY_ATTEMPTS_TRY_LATER", "too-many-requests"},
        {"TOKEN_EXPIRED", "user-token-expired"},
        {"INVALID_REFRESH_TOKEN", "user-token-expired"},
        {"INVALID_ID_TOKEN", "user-token-expired"},
    };
    // When " : " is absent, find gives npos and the whole message is kept; "WEAK_PASSWORD :
    // Password should be longer" gives head "WEAK_PASSWORD" and so "weak-password".
    std::string head = message.substr(0, message.find(" : "));
    while (!head.empty() && std::isspace(static_cast<unsigned char>(head.back()))) {
        head.pop_back();
    }
    if (auto it = known.find(head); it != known.end()) {
        return it->second;
    }
    // An empty or all-space message, or one that starts with " : ", leaves nothing to map.
    if (head.empty()) {
        return "internal-error";
    }
    // An unlisted head such as "QUOTA_EXCEEDED" becomes "quota-exceeded".
    std::string code;
    for (char c : head) {
        code += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

}  // namespace veltrakin::firebase
