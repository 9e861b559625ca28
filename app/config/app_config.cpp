#include "app/config/app_config.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "app/config/build_config.h"

namespace veltrakin::app {

namespace {

struct FileSettings {
    std::optional<std::string> apiKey;
    std::optional<std::string> googleClientSecret;
};

FileSettings readSettingsFile(const std::string& path) {
    FileSettings settings;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "settings file %s cannot be read; using the built-in values\n",
                     path.c_str());
        return settings;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) {
        std::fprintf(stderr, "settings file %s is not a JSON object; using the built-in values\n",
                     path.c_str());
        return settings;
    }
    auto text_of = [&](const char* key) -> std::optional<std::string> {
        auto it = json.find(key);
        if (it == json.end() || !it->is_string()) {
            return std::nullopt;
        }
        return it->get<std::string>();
    };
    settings.apiKey = text_of("firebaseApiKey");
    settings.googleClientSecret = text_of("googleClientSecret");
    return settings;
}

Secret secretSetting(const Environment& env, const char* variable,
                     const std::optional<std::string>& fromFile, const char* fallback) {
    if (auto value = env.get(variable); value && !value->empty()) {
        return Secret(*value);
    }
    if (fromFile && !fromFile->empty()) {
        return Secret(*fromFile);
    }
    return Secret(fallback);
}

std::optional<std::string> emulatorHost(const Environment& env, const char* variable) {
    auto value = env.get(variable);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    if (!isHostAndPort(*value)) {
        std::fprintf(stderr, "%s is not host:port; ignored\n", variable);
        return std::nullopt;
    }
    return value;
}

}  // namespace

bool isHostAndPort(const std::string& text) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() ||
        text.size() - colon - 1 > 5) {
        return false;
    }
    for (std::size_t i = colon + 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    const std::string host = text.substr(0, colon);
    if (host.front() == '[') {
        return host.size() > 2 && host.back() == ']' &&
               host.find_first_not_of("0123456789abcdefABCDEF:.", 1) == host.size() - 1;
    }
    return host.find_first_not_of(
               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") ==
           std::string::npos;
}

DevOverrides buildDevOverrides() {
    return build::kDevOverrides ? DevOverrides::honoured : DevOverrides::ignored;
}

AppConfig loadAppConfig(const Environment& env, DevOverrides overrides) {
    FileSettings file;
    if (auto path = env.get("VELTRAKIN_SETTINGS_FILE"); path && !path->empty()) {
        file = readSettingsFile(*path);
    }

    AppConfig c;
    c.buildNumber = build::kBuildNumber;
    c.functionsRegion = build::kFunctionsRegion;
    c.cloudFunctionsDomain = build::kCloudFunctionsDomain;

    c.emulators.auth = emulatorHost(env, "FIREBASE_AUTH_EMULATOR_HOST");
    c.emulators.firestore = emulatorHost(env, "FIRESTORE_EMULATOR_HOST");
    c.emulators.functions = emulatorHost(env, "FUNCTIONS_EMULATOR_HOST");
    c.emulators.pages = emulatorHost(env, "VELTRAKIN_PAGES_HOST");
    if (overrides == DevOverrides::honoured) {
        c.emulators.update = emulatorHost(env, "VELTRAKIN_UPDATE_HOST");
    }

    const std::string project = c.emulators.firebase() ? build::kLocalProjectId : build::kProjectId;
    c.firebaseOptions.apiKey =
        secretSetting(env, "VELTRAKIN_FIREBASE_API_KEY", file.apiKey, build::kDefaultApiKey);
    c.firebaseOptions.appId = build::kAppId;
    c.firebaseOptions.messagingSenderId = build::kMessagingSenderId;
    c.firebaseOptions.projectId = project;
    if (c.emulators.firebase()) {
        c.firebaseOptions.authDomain = project + ".firebaseapp.com";
        c.firebaseOptions.storageBucket = project + ".firebasestorage.app";
    } else {
        c.firebaseOptions.authDomain = build::kAuthDomain;
        c.firebaseOptions.storageBucket = build::kStorageBucket;
    }

    c.discord.discordClientId = build::kDiscordClientId;
    if (c.emulators.functions) {
        c.discord.discordRedirectUri = "http://" + *c.emulators.functions + "/" + project + "/" +
                                       c.functionsRegion + "/" + build::kDiscordCallbackFunction;
    } else {
        c.discord.discordRedirectUri = "https://" + c.functionsRegion + "-" + project + "." +
                                       c.cloudFunctionsDomain + "/" +
                                       build::kDiscordCallbackFunction;
    }
    c.discord.googleClientId = build::kGoogleClientId;
    c.discord.googleClientSecret =
        secretSetting(env, "VELTRAKIN_GOOGLE_CLIENT_SECRET", file.googleClientSecret,
                      build::kDefaultGoogleClientSecret);

    c.discordServerId = build::kDiscordServerId;
    c.discordWebHost = build::kDiscordWebHost;
    if (c.emulators.pages) {
        const std::string pages = "http://" + *c.emulators.pages;
        c.googleAuthorizeUrl = pages + build::kGoogleAuthorizePath;
        c.googleTokenEndpoint = pages + build::kGoogleTokenPath;
        c.discordAuthorizeUrl = pages + build::kDiscordAuthorizePath;
    } else {
        c.googleAuthorizeUrl =
            std::string("https://") + build::kGoogleAccountsHost + build::kGoogleAuthorizePath;
        c.googleTokenEndpoint =
            std::string("https://") + build::kGoogleTokenHost + build::kGoogleTokenPath;
        c.discordAuthorizeUrl =
            std::string("https://") + build::kDiscordWebHost + build::kDiscordAuthorizePath;
    }

    c.updatePublicKey = build::kUpdatePublicKey;
    if (c.emulators.update) {
        if (auto key = env.get("VELTRAKIN_UPDATE_KEY"); key && !key->empty()) {
            c.updatePublicKey = *key;
        }
    }
    c.makerWebHost = c.emulators.update ? *c.emulators.update : build::kMakerWebHost;
    c.updateAnnouncementUrl = "https://" + c.makerWebHost + build::kUpdateAnnouncementPath;
    c.manualDownloadUrl = "https://" + c.makerWebHost + build::kManualDownloadPath;
    c.legalPagesHost = build::kMakerWebHost;

    c.notificationAppName = build::kNotificationAppName;
    c.notificationAppIdentity = build::kNotificationAppIdentity;
    c.notificationActivatorId = build::kNotificationActivatorId;
    return c;
}

}  // namespace veltrakin::app
