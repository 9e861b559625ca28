// The configuration the services are built with: the build-time values, the
// two secrets (settings whose defaults are the build-time values), and the
// local back end's addresses when the emulator variables point there.
//
// Settings are read from the environment ("VELTRAKIN_FIREBASE_API_KEY",
// "VELTRAKIN_GOOGLE_CLIENT_SECRET") or from the JSON object in the file that
// "VELTRAKIN_SETTINGS_FILE" names (keys "firebaseApiKey",
// "googleClientSecret"); the environment wins.
#pragma once

#include <optional>
#include <string>

#include "app/config/environment.h"
#include "app/config/firebase_options.h"
#include "app/config/secret.h"

namespace veltrakin::app {

// The four settings of the identity service.
struct DiscordAuthSettings {
    std::string discordClientId;
    std::string discordRedirectUri;
    std::string googleClientId;
    Secret googleClientSecret;
};

// "h:p" of each emulator variable that is set and not empty.
struct EmulatorHosts {
    std::optional<std::string> auth;       // FIREBASE_AUTH_EMULATOR_HOST
    std::optional<std::string> firestore;  // FIRESTORE_EMULATOR_HOST
    std::optional<std::string> functions;  // FUNCTIONS_EMULATOR_HOST
    std::optional<std::string> pages;      // VELTRAKIN_PAGES_HOST
    std::optional<std::string> update;     // VELTRAKIN_UPDATE_HOST

    bool firebase() const { return auth || firestore || functions; }
};

struct AppConfig {
    int buildNumber = 0;
    std::string functionsRegion;
    std::string cloudFunctionsDomain;
    FirebaseOptions firebaseOptions;
    DiscordAuthSettings discord;
    EmulatorHosts emulators;

    std::string discordServerId;
    std::string discordWebHost;       // Discord's web application
    std::string discordAuthorizeUrl;  // OAuth2 authorisation page
    std::string googleAuthorizeUrl;   // OAuth2 authorisation page
    std::string googleTokenEndpoint;  // OAuth2 token exchange

    std::string updatePublicKey;  // Base64, 44 characters
    std::string makerWebHost;     // the host an archive address must name
    std::string updateAnnouncementUrl;
    std::string manualDownloadUrl;
    std::string legalPagesHost;

    std::string notificationAppName;
    std::string notificationAppIdentity;
    std::string notificationActivatorId;
};

// "HH:PP" or "[::1]:PP" with nothing else: what an emulator variable must hold.
bool isHostAndPort(const std::string& text);

// Reads the settings and the emulator variables. An unreadable or malformed
// settings file leaves the defaults (one line on standard error says so,
// without any value). An emulator variable that is not a host and port is
// ignored the same way.
AppConfig loadAppConfig(const Environment& environment);

}  // namespace veltrakin::app
