/*
 * Checks loadAppConfig from several angles: the build-time values it gives with no environment,
 * the emulator and update overrides it reads from the environment, the host-and-port rule, the
 * order in which secrets are looked up, and that a Secret never prints its value. Each test builds
 * its AppConfig from a MapEnvironment holding only the variables it names, so the real process
 * environment takes no part. Most checks are on form (length, prefix, digits), so they hold for
 * any build's keys.
 */
#include "app/config/app_config.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "app/config/build_config.h"
#include "app/platform/test/map_environment.h"
#include "temp_folder.h"

namespace veltrakin::app {
namespace {

// Empty text counts as not all digits, so an empty sender id or server id fails the check instead
// of passing vacuously. The lambda takes unsigned char so isdigit stays defined for bytes above
// 127.
bool allDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

TEST(AppConfig, BuildTimeValuesHaveTheirDocumentedForms) {
    // An empty environment leaves every value at its build-time form.
    const AppConfig c = loadAppConfig(platform::MapEnvironment{});
    EXPECT_EQ(c.buildNumber, 15);
    EXPECT_EQ(c.functionsRegion, "europe-west1");

    const std::string& apiKey = c.firebaseOptions.apiKey.reveal();
    EXPECT_EQ(apiKey.size(), 39u);
    EXPECT_EQ(apiKey.rfind("AIza", 0), 0u);
    EXPECT_EQ(c.firebaseOptions.messagingSenderId.size(), 12u);
    EXPECT_TRUE(allDigits(c.firebaseOptions.messagingSenderId));
    EXPECT_EQ(c.firebaseOptions.projectId, build::kProjectId);
    EXPECT_FALSE(c.firebaseOptions.appId.empty());
    EXPECT_FALSE(c.firebaseOptions.authDomain.empty());
    EXPECT_FALSE(c.firebaseOptions.storageBucket.empty());

    EXPECT_EQ(c.discord.discordClientId.size(), 19u);
    EXPECT_TRUE(allDigits(c.discord.discordClientId));
    // The hosted redirect is built from the region, the build's project id and the function's
    // path.
    EXPECT_EQ(c.discord.discordRedirectUri, std::string("https://europe-west1-") +
                                                build::kProjectId +
                                                ".cloudfunctions.net/discordCallback");
    const std::string& secret = c.discord.googleClientSecret.reveal();
    EXPECT_EQ(secret.size(), 35u);
    EXPECT_EQ(secret.rfind("GOCSPX-", 0), 0u);
    EXPECT_TRUE(allDigits(c.discordServerId));

    // 44 Base64 characters that decode to a 32-byte key.
    ASSERT_EQ(c.updatePublicKey.size(), 44u);
    // 44 Base64 characters decode to 44 / 4 × 3 = 33 bytes, which fits in the 48 bytes here.
    unsigned char key[48];
    const int n =
        EVP_DecodeBlock(key, reinterpret_cast<const unsigned char*>(c.updatePublicKey.data()),
                        static_cast<int>(c.updatePublicKey.size()));
    // EVP_DecodeBlock also counts the zero byte that the '=' padding stands for, so one padding
    // character gives 33, and 33 − 1 is the 32-byte key.
    EXPECT_EQ(n - 1, 32) << "one padding character";

    EXPECT_EQ(c.googleAuthorizeUrl, "https://accounts.google.com/o/oauth2/v2/auth");
    EXPECT_EQ(c.googleTokenEndpoint, "https://oauth2.googleapis.com/token");
    EXPECT_EQ(c.discordAuthorizeUrl, "https://discord.com/api/oauth2/authorize");
    EXPECT_EQ(c.updateAnnouncementUrl,
              std::string("https://") + build::kMakerWebHost + "/dl/veltrakin-linux.json");
    EXPECT_EQ(c.manualDownloadUrl, std::string("https://") + build::kMakerWebHost + "/veltrakin");
    EXPECT_EQ(c.notificationAppIdentity, "Dorkaleth.Veltrakin");
    EXPECT_EQ(c.notificationActivatorId.size(), 36u);
}

// The functions emulator switches the project to the demo one and points the redirect at the
// emulator over plain HTTP. The pages host replaces both sign-in hosts, also over HTTP, while the
// update host keeps HTTPS. With the default overrides argument the update host is used, as the
// announcement URL shows.
TEST(AppConfig, EmulatorVariablesPointAtTheLocalBackEnd) {
    const AppConfig c = loadAppConfig(platform::MapEnvironment({
        {"FUNCTIONS_EMULATOR_HOST", "127.0.0.1:5001"},
        {"VELTRAKIN_PAGES_HOST", "127.0.0.1:9100"},
        {"VELTRAKIN_UPDATE_HOST", "localhost:8443"},
    }));
    EXPECT_EQ(c.firebaseOptions.projectId, "demo-veltrakin");
    EXPECT_EQ(c.discord.discordRedirectUri,
              "http://127.0.0.1:5001/demo-veltrakin/europe-west1/discordCallback");
    EXPECT_EQ(c.googleAuthorizeUrl, "http://127.0.0.1:9100/o/oauth2/v2/auth");
    EXPECT_EQ(c.googleTokenEndpoint, "http://127.0.0.1:9100/token");
    EXPECT_EQ(c.discordAuthorizeUrl, "http://127.0.0.1:9100/api/oauth2/authorize");
    EXPECT_EQ(c.updateAnnouncementUrl, "https://localhost:8443/dl/veltrakin-linux.json");
    EXPECT_EQ(c.emulators.functions, "127.0.0.1:5001");
    // Only the functions variable was given, so the Authentication emulator stays unset.
    EXPECT_FALSE(c.emulators.auth);

    // The Authentication or Firestore emulator alone also switches the project,
    // while the redirect stays on the hosted form.
    const AppConfig auth =
        loadAppConfig(platform::MapEnvironment({{"FIREBASE_AUTH_EMULATOR_HOST", "[::1]:9099"}}));
    // The project switches, but without the functions emulator the redirect keeps its hosted form,
    // built on the demo project.
    EXPECT_EQ(auth.firebaseOptions.projectId, "demo-veltrakin");
    EXPECT_EQ(auth.discord.discordRedirectUri,
              "https://europe-west1-demo-veltrakin.cloudfunctions.net/discordCallback");
    // An empty or malformed variable is not set.
    const AppConfig bad = loadAppConfig(platform::MapEnvironment(
        {{"FIRESTORE_EMULATOR_HOST", ""}, {"FUNCTIONS_EMULATOR_HOST", "http://x:1"}}));
    // The empty Firestore variable and the functions value with a scheme both fail the
    // host-and-port form, so neither counts as set, no Firebase emulator is active and the project
    // stays the build's.
    EXPECT_FALSE(bad.emulators.firebase());
    EXPECT_EQ(bad.firebaseOptions.projectId, build::kProjectId);
}

// The update announcement's host and key (and the certificate the update
// client trusts with them) come from the environment only where the
// development overrides are honoured; the shipped program ignores them.
TEST(AppConfig, TheUpdateOverridesAreReadOnlyWhenHonoured) {
    // The same environment is loaded twice below, once for each DevOverrides value, so that
    // argument is the only difference.
    const platform::MapEnvironment env({
        {"VELTRAKIN_UPDATE_HOST", "127.0.0.1:8443"},
        {"VELTRAKIN_UPDATE_KEY", "ZGV2ZWxvcG1lbnQta2V5LW9mLTMyLWJ5dGVzLWxvbmc="},
        {"VELTRAKIN_UPDATE_CA", "/tmp/dev-ca.pem"},
    });
    const AppConfig dev = loadAppConfig(env, DevOverrides::honoured);
    EXPECT_EQ(dev.emulators.update, "127.0.0.1:8443");
    EXPECT_EQ(dev.updatePublicKey, "ZGV2ZWxvcG1lbnQta2V5LW9mLTMyLWJ5dGVzLWxvbmc=");
    EXPECT_EQ(dev.updateAnnouncementUrl, "https://127.0.0.1:8443/dl/veltrakin-linux.json");
    EXPECT_EQ(dev.manualDownloadUrl, "https://127.0.0.1:8443/veltrakin");

    // With the overrides ignored, the host, the key and both download URLs all come from the
    // build, whatever the environment holds.
    const AppConfig shipped = loadAppConfig(env, DevOverrides::ignored);
    EXPECT_FALSE(shipped.emulators.update);
    EXPECT_EQ(shipped.updatePublicKey, build::kUpdatePublicKey);
    EXPECT_EQ(shipped.makerWebHost, build::kMakerWebHost);
    EXPECT_EQ(shipped.updateAnnouncementUrl,
              std::string("https://") + build::kMakerWebHost + "/dl/veltrakin-linux.json");
    EXPECT_EQ(shipped.manualDownloadUrl,
              std::string("https://") + build::kMakerWebHost + "/veltrakin");

    // The key alone, without the host, replaces nothing either way.
    const AppConfig keyOnly =
        loadAppConfig(platform::MapEnvironment({{"VELTRAKIN_UPDATE_KEY", "ZGV2ZWxvcG1lbnQ="}}),
                      DevOverrides::honoured);
    // Without VELTRAKIN_UPDATE_HOST even a honoured key is not used, and the build's key stays.
    EXPECT_EQ(keyOnly.updatePublicKey, build::kUpdatePublicKey);
}

// From these cases: both parts around the colon are needed, the port is digits only and six digits
// are refused, a bracketed IPv6 host must close its bracket, and a slash or blank in the host is
// refused.
TEST(AppConfig, HostAndPortForms) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"127.0.0.1:8080", true}, {"localhost:1", true}, {"[::1]:9099", true}, {"host:", false},
        {":80", false},           {"host", false},       {"a/b:80", false},    {"host:8o", false},
        {"host:123456", false},   {"[::1:80", false},    {"x y:80", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isHostAndPort(c.text), c.ok) << c.text;
    }
}

// The Firebase API key and the Google client secret are each looked up on their own: first in
// their environment variable, then in the JSON object in the file named by
// VELTRAKIN_SETTINGS_FILE, then in the build defaults.
TEST(AppConfig, SecretsComeFromTheEnvironmentThenTheSettingsFile) {
    veltrakin::testing::TempFolder dir;
    const std::string file = dir / "settings.json";
    veltrakin::testing::writeFile(
        file, R"({"firebaseApiKey": "from-file-key", "googleClientSecret": "from-file-secret"})");

    AppConfig c = loadAppConfig(platform::MapEnvironment({{"VELTRAKIN_SETTINGS_FILE", file}}));
    EXPECT_EQ(c.firebaseOptions.apiKey.reveal(), "from-file-key");
    EXPECT_EQ(c.discord.googleClientSecret.reveal(), "from-file-secret");

    c = loadAppConfig(platform::MapEnvironment(
        {{"VELTRAKIN_SETTINGS_FILE", file}, {"VELTRAKIN_FIREBASE_API_KEY", "from-env-key"}}));
    // The environment variable wins for the key alone; the secret has no variable, so it still
    // comes from the file.
    EXPECT_EQ(c.firebaseOptions.apiKey.reveal(), "from-env-key");
    EXPECT_EQ(c.discord.googleClientSecret.reveal(), "from-file-secret");

    // A file that is no JSON object, or is missing, leaves the defaults.
    veltrakin::testing::writeFile(file, "[1, 2");
    // "[1, 2" is not valid JSON, so the file gives nothing and both secrets fall back to the build
    // defaults; a missing file behaves the same.
    c = loadAppConfig(platform::MapEnvironment({{"VELTRAKIN_SETTINGS_FILE", file}}));
    EXPECT_EQ(c.firebaseOptions.apiKey.reveal(), build::kDefaultApiKey);
    c = loadAppConfig(
        platform::MapEnvironment({{"VELTRAKIN_SETTINGS_FILE", dir / "missing.json"}}));
    EXPECT_EQ(c.discord.googleClientSecret.reveal(), build::kDefaultGoogleClientSecret);
}

// gtest's PrintToString uses the operator<< declared for Secret, so a failed assertion's message
// also shows only the redacted text.
TEST(Secret, NoTextFormShowsTheValue) {
    const Secret secret("GOCSPX-very-secret");
    std::ostringstream out;
    out << secret;
    EXPECT_EQ(out.str(), "<redacted>");
    EXPECT_EQ(secret.toString(), "<redacted>");
    EXPECT_EQ(::testing::PrintToString(secret), "<redacted>");
    EXPECT_EQ(secret.reveal(), "GOCSPX-very-secret");
}

}  // namespace
}  // namespace veltrakin::app
