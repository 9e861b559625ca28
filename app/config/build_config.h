// Values fixed at build time. No hosted project exists for this build: the
// deployment values are placeholders of the right forms, and the program is
// pointed at the local back end through the emulator variables (see
// app_config.h).
#pragma once

#include "veltrakin/version.h"

namespace veltrakin::app::build {

inline constexpr int kBuildNumber = VELTRAKIN_BUILD_NUMBER;

// Cloud Functions.
inline constexpr const char* kFunctionsRegion = "europe-west1";
inline constexpr const char* kCloudFunctionsDomain = "cloudfunctions.net";

// The Firebase project of the hosted deployment.
inline constexpr const char* kProjectId = "veltrakin-crew";
inline constexpr const char* kAppId = "1:480302117745:web:101790934509803a9506db";
inline constexpr const char* kMessagingSenderId = "480302117745";
inline constexpr const char* kAuthDomain = "veltrakin-crew.firebaseapp.com";
inline constexpr const char* kStorageBucket = "veltrakin-crew.firebasestorage.app";
// Default of the "firebaseApiKey" setting.
inline constexpr const char* kDefaultApiKey = "AIzaSyPlaceholderVeltrakinApiKey0000000";
// The project of the local back end: the program uses it whenever an
// emulator variable points it there.
inline constexpr const char* kLocalProjectId = "demo-veltrakin";

// Discord and Google sign-in.
inline constexpr const char* kDiscordClientId = "1298375640123456789";
inline constexpr const char* kDiscordCallbackFunction = "discordCallback";
inline constexpr const char* kGoogleClientId =
    "480302117745-o17k8tpfjbpquqmyc8c0sya341prir91.apps.googleusercontent.com";
// Default of the "googleClientSecret" setting.
inline constexpr const char* kDefaultGoogleClientSecret = "GOCSPX-PlaceholderVeltrakinSecret00";
inline constexpr const char* kGoogleAccountsHost = "accounts.google.com";
inline constexpr const char* kGoogleAuthorizePath = "/o/oauth2/v2/auth";
inline constexpr const char* kGoogleTokenHost = "oauth2.googleapis.com";
inline constexpr const char* kGoogleTokenPath = "/token";
inline constexpr const char* kDiscordWebHost = "discord.com";
inline constexpr const char* kDiscordAuthorizePath = "/api/oauth2/authorize";
// The Discord server (guild) that holds the sessions' voice channels.
inline constexpr const char* kDiscordServerId = "1298375640987654321";

// Self-update: the Ed25519 key that verifies announcements (Base64 of 32
// bytes; its private half is not part of this program).
inline constexpr const char* kUpdatePublicKey = "Somj5DC7QrlI5zvmJytl9nv4oKfxFEzOcwYldHwd85M=";
// The maker's web host: update announcement and archives, manual download
// page, legal and privacy pages.
inline constexpr const char* kMakerWebHost = "www.dorkaleth.example";
#if defined(_WIN32)
inline constexpr const char* kUpdateAnnouncementPath = "/dl/veltrakin-windows.json";
#else
inline constexpr const char* kUpdateAnnouncementPath = "/dl/veltrakin-linux.json";
#endif
inline constexpr const char* kManualDownloadPath = "/veltrakin";
// Whether the update host and key may be replaced from the environment: on
// in the builds for development and tests, off in the program as it ships.
#if defined(VELTRAKIN_DEV_OVERRIDES) && VELTRAKIN_DEV_OVERRIDES
inline constexpr bool kDevOverrides = true;
#else
inline constexpr bool kDevOverrides = false;
#endif

// Desktop notifications.
inline constexpr const char* kNotificationAppName = "Veltrakin";
inline constexpr const char* kNotificationAppIdentity = "Dorkaleth.Veltrakin";
inline constexpr const char* kNotificationActivatorId = "34ea9ea1-fe94-4377-b19a-b7b53ae661e3";

}  // namespace veltrakin::app::build
