// The configuration the services are built with: the build-time values, the
// two secrets (settings whose defaults are the build-time values), and the
// local back end's addresses when the emulator variables point there.
//
// Settings are read from the environment ("VELTRAKIN_FIREBASE_API_KEY",
// "VELTRAKIN_GOOGLE_CLIENT_SECRET") or from the JSON object in the file that
// "VELTRAKIN_SETTINGS_FILE" names (keys "firebaseApiKey",
// "googleClientSecret"); the environment wins.
//
// The update announcement's host and verification key can be replaced
// ("VELTRAKIN_UPDATE_HOST" with "VELTRAKIN_UPDATE_KEY", and the certificate
// "VELTRAKIN_UPDATE_CA" the update client trusts beside the system's) only
// where the caller honours the development overrides: builds made for
// development and tests. A program built to ship ignores the three.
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
    std::optional<std::string> update;     // VELTRAKIN_UPDATE_HOST, development overrides only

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

    std::string updatePublicKey;  // Base64, 44 characters (VELTRAKIN_UPDATE_KEY with the host)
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

// Whether the update overrides of the environment are read.
enum class DevOverrides { ignored, honoured };

// What this build does: honoured in the builds for development and tests,
// ignored in the program as it ships (the CMake option
// VELTRAKIN_DEV_OVERRIDES).
DevOverrides buildDevOverrides();

// Reads the settings and the emulator variables. An unreadable or malformed
// settings file leaves the defaults (one line on standard error says so,
// without any value). An emulator variable that is not a host and port is
// ignored the same way.
AppConfig loadAppConfig(const Environment& environment,
                        DevOverrides overrides = buildDevOverrides());

}  // namespace veltrakin::app
