// Makes the HTTPS callable client the process-wide transport of the
// application's Cloud Functions client: from then on every callable goes
// over it. Each client instance gets a transport for its app's project and
// its region, carrying the ID token of that app's signed-in user.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/firebase/cloud_functions.h"
#include "app/matchmaking/data/http_functions_platform.h"

namespace veltrakin::matchmaking {

// The signed-in user's ID token of the app as the Authentication client has
// it cached, or freshly refreshed when forced; none when signed out or when
// getting it fails in any way (logged under "fn" by the failure's kind
// only), so the call goes out without the header.
engine::Future<std::optional<std::string>> signedInUserIdToken(std::string appName,
                                                               bool forceRefresh);

// The Cloud Functions transport over HTTPS. Without an app it stands for the
// default one.
class HttpFunctionsPlatformAdapter : public app::firebase::FunctionsPlatform {
  public:
    // emulatorHost: "h:p" of the local back end's functions, when they are
    // served there.
    HttpFunctionsPlatformAdapter(std::optional<app::firebase::FirebaseApp> app, std::string region,
                                 std::optional<std::string> emulatorHost,
                                 std::shared_ptr<HttpClient> client);

    std::shared_ptr<app::firebase::FunctionsPlatform> delegateFor(
        const app::firebase::FirebaseApp& app, const std::string& region) override;
    std::shared_ptr<app::firebase::HttpsCallablePlatform> httpsCallable(
        const std::string& name, const app::firebase::HttpsCallableOptions& options) override;

    const std::string& region() const { return region_; }

  private:
    std::shared_ptr<HttpFunctionsPlatform> transport();
    std::string appName() const;

    std::optional<app::firebase::FirebaseApp> app_;
    std::string region_;
    std::optional<std::string> emulatorHost_;
    std::shared_ptr<HttpClient> client_;
    std::shared_ptr<HttpFunctionsPlatform> transport_;
    // Whether the app's user's token was refused: shared by the delegates of
    // the same app, whose calls send that token too.
    std::shared_ptr<bool> tokenRefused_ = std::make_shared<bool>(false);
};

// Builds the transport with every default (the default app, the region
// "us-central1") over the given HTTP client and installs it.
void installHttpFunctionsPlatform(std::optional<std::string> emulatorHost,
                                  std::shared_ptr<HttpClient> client);

}  // namespace veltrakin::matchmaking
