// The application's one identity service: the identity stream, e-mail
// accounts, sign-out and account deletion, the desktop Google sign-in and
// the Discord link. Firebase Authentication and the regional Cloud
// Functions client are the process-wide instances of the default app.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/config/app_config.h"
#include "app/config/secret.h"
#include "app/firebase/firebase_auth.h"
#include "app/matchmaking/auth/auth_service.h"
#include "app/matchmaking/auth/desktop_link_watcher.h"
#include "app/matchmaking/auth/discord_link_state.h"
#include "app/matchmaking/auth/google_desktop_oauth.h"
#include "app/matchmaking/auth/url_opener.h"

namespace veltrakin::matchmaking {

class DiscordAuthService : public AuthService,
                           public std::enable_shared_from_this<DiscordAuthService> {
  public:
    // The configured identity settings, and where the service reaches.
    struct Settings : app::DiscordAuthSettings {
        // Where the two authorisation pages and the token exchange are.
        std::string discordAuthorizeEndpoint = kDiscordAuthorizeEndpoint;
        GoogleEndpoints googleEndpoints;
        // The Google token exchange's HTTP client.
        std::shared_ptr<HttpClient> http;
    };

    // linked: carries the user refreshed after a completed Discord link to
    // every identity stream; none publishes nothing.
    static std::shared_ptr<DiscordAuthService> create(
        Settings settings, std::shared_ptr<UrlOpener> opener,
        std::optional<engine::StreamController<AuthUserPtr>> linked);

    Stream<AuthUserPtr> authState() override;
    Future<void> signInWithGoogle() override;
    void cancelGoogleSignIn() override;
    Future<void> signInWithDiscord() override;
    void cancelDiscordLink() override;
    Future<void> signInWithEmail(std::string email, std::string password) override;
    Future<void> signUpWithEmail(std::string email, std::string password) override;
    Future<void> sendPasswordReset(std::string email) override;
    Future<void> signOut() override;
    Future<void> deleteAccount() override;

    const Settings& settings() const { return settings_; }
    // The running link and sign-in, or none (tests follow their progress).
    std::shared_ptr<DesktopLinkWatcher> linkWatcher() const { return linkWatcher_; }
    std::shared_ptr<GoogleDesktopSignIn> googleSignIn() const { return googleSignIn_; }

  private:
    DiscordAuthService(Settings settings, std::shared_ptr<UrlOpener> opener,
                       std::optional<engine::StreamController<AuthUserPtr>> linked);

    static Future<void> _linkDiscordOnDesktop(std::shared_ptr<DiscordAuthService> self);
    static Future<void> _signInWithGoogleOnDesktop(std::shared_ptr<DiscordAuthService> self);

    Settings settings_;
    std::shared_ptr<UrlOpener> opener_;
    std::optional<engine::StreamController<AuthUserPtr>> linked_;
    std::shared_ptr<GoogleDesktopSignIn> googleSignIn_;
    std::shared_ptr<DesktopLinkWatcher> linkWatcher_;
};

// The claims of the user's current ID token (not forced), logged by key
// under "auth"; a failure is logged by its kind and passed on.
Future<engine::ValueMap> claimsOf(app::firebase::User user);

// The start-up's identity service: the four settings and the pages of the
// configuration, the URL opener, the HTTP client of the Google token
// exchange, and a new broadcast controller for linked users.
std::shared_ptr<DiscordAuthService> buildDiscordAuthService(const app::AppConfig& config,
                                                            std::shared_ptr<UrlOpener> opener,
                                                            std::shared_ptr<HttpClient> http);

}  // namespace veltrakin::matchmaking
