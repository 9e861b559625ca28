// The sign-in and account interface of the crew screens and the matchmaking
// state. Failures are AuthFailedException (a code) or AuthCancelledException.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/matchmaking/auth/auth_user.h"
#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/stream.h"

namespace veltrakin::matchmaking {

using engine::Future;
using engine::Stream;

// A signed-in user, or none when signed out. Shared: identity equality.
using AuthUserPtr = std::shared_ptr<const AuthUser>;

class AuthService {
  public:
    virtual ~AuthService() = default;

    // A new single-subscription stream per call: the current user (or none),
    // then every change.
    virtual Stream<AuthUserPtr> authState() = 0;

    virtual Future<void> signInWithGoogle() = 0;
    virtual void cancelGoogleSignIn() = 0;
    virtual Future<void> signInWithDiscord() = 0;
    virtual void cancelDiscordLink() = 0;
    virtual Future<void> signInWithEmail(std::string email, std::string password) = 0;
    virtual Future<void> signUpWithEmail(std::string email, std::string password) = 0;
    virtual Future<void> sendPasswordReset(std::string email) = 0;
    virtual Future<void> signOut() = 0;
    virtual Future<void> deleteAccount() = 0;
};

}  // namespace veltrakin::matchmaking
