/*
 * Checks that authCodeForServiceMessage turns raw auth service messages into the application's
 * error codes, with one table of cases driving a single loop. The cases expect known messages to
 * go through a table, where several messages can share one code. Text after " : " is ignored.
 * Unknown messages become their own words, lower case and dashed, and an empty message becomes
 * internal-error.
 */
#include <gtest/gtest.h>

#include "veltrakin/firebase/auth_error_map.h"

namespace {

// One raw service message and the application code expected for it.
struct Case {
    const char* message;
    const char* code;
};

TEST(AuthErrorMap, ServiceMessagesMapToApplicationCodes) {
    const Case cases[] = {
        {"EMAIL_EXISTS", "email-already-in-use"},
        {"INVALID_EMAIL", "invalid-email"},
        {"WEAK_PASSWORD : Password should be at least 6 characters", "weak-password"},
        {"WEAK_PASSWORD", "weak-password"},
        {"INVALID_PASSWORD", "wrong-password"},
        {"EMAIL_NOT_FOUND", "user-not-found"},
        {"INVALID_LOGIN_CREDENTIALS", "invalid-credential"},
        {"USER_DISABLED", "user-disabled"},
        {"TOO_MANY_ATTEMPTS_TRY_LATER : Access to this account has been temporarily disabled",
         "too-many-requests"},
        {"TOKEN_EXPIRED", "user-token-expired"},
        {"INVALID_REFRESH_TOKEN", "user-token-expired"},
        {"INVALID_ID_TOKEN", "user-token-expired"},
        // Outside the table: the message's own words, lower case and dashed.
        {"OPERATION_NOT_ALLOWED", "operation-not-allowed"},
        {"MISSING_PASSWORD", "missing-password"},
        {"", "internal-error"},
    };
    for (const auto& c : cases) {
        // Streaming the message names the failing case, since every case runs inside this one
        // test.
        EXPECT_EQ(veltrakin::firebase::authCodeForServiceMessage(c.message), c.code) << c.message;
    }
}

}  // namespace
