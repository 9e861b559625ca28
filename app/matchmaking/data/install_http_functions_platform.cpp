/*
 * Plugs the HTTPS callable transport into the Firebase functions platform. The installed adapter
 * has no app and builds its HttpFunctionsPlatform on the first callable. Each httpsCallable wraps
 * that transport's handle in an AdaptedCallable. Tokens come from the named app's current user at
 * call time, and one token-refused flag is shared by the adapter, its transport and its same-app
 * delegates.
 */
#include "app/matchmaking/data/install_http_functions_platform.h"

#include "app/diagnostics/diag_log.h"
#include "app/firebase/firebase_auth.h"
#include "app/matchmaking/error_kind.h"

namespace veltrakin::matchmaking {
namespace {

// Adapts HttpCallable to the plug-in's callable interface; the handle is made once, at
// construction.
class AdaptedCallable : public app::firebase::HttpsCallablePlatform {
  public:
    AdaptedCallable(std::shared_ptr<HttpFunctionsPlatform> transport, std::string name,
                    CallableOptions options)
        : callable_(transport->httpsCallable(name, options)) {}
    engine::Future<engine::Value> call(engine::Value data) override {
        return callable_.call(std::move(data));
    }

  private:
    HttpCallable callable_;
};

}  // namespace

// With no user there is no token, so the call is posted without Authorization, and callThrough
// does not retry a refusal of it.
engine::Future<std::optional<std::string>> signedInUserIdToken(std::string appName,
                                                               bool forceRefresh) {
    auto user =
        app::firebase::FirebaseAuth::instanceFor(app::firebase::FirebaseApp::instance(appName))
            .currentUser();
    if (!user) {
        co_return std::nullopt;
    }
    std::optional<std::string> token;
    try {
        token = co_await user->getIdToken(forceRefresh);
    } catch (...) {
        // Whatever the failure (the plug-in's, none answering, another):
        // the request goes out without "Authorization" and the back end's
        // reply decides. The line names the failure's kind, never its text.
        app::DiagLog::log("fn", "no token: " + errorKind(std::current_exception()));
        token.reset();
    }
    co_return token;
}

HttpFunctionsPlatformAdapter::HttpFunctionsPlatformAdapter(
    std::optional<app::firebase::FirebaseApp> app, std::string region,
    std::optional<std::string> emulatorHost, std::shared_ptr<HttpClient> client)
    : app_(std::move(app)),
      region_(std::move(region)),
      emulatorHost_(std::move(emulatorHost)),
      client_(std::move(client)) {}

std::shared_ptr<app::firebase::FunctionsPlatform> HttpFunctionsPlatformAdapter::delegateFor(
    const app::firebase::FirebaseApp& app, const std::string& region) {
    auto delegate =
        std::make_shared<HttpFunctionsPlatformAdapter>(app, region, emulatorHost_, client_);
    // The token source is per app name, so only a same-app delegate shares the refused standing.
    // For example, a delegate for the default app shares it with the installed adapter, whose
    // appName() is the default name. Each delegate builds its own transport.
    if (app.name() == appName()) {
        delegate->tokenRefused_ = tokenRefused_;
    }
    return delegate;
}

std::string HttpFunctionsPlatformAdapter::appName() const {
    return app_ ? app_->name() : std::string(app::firebase::kDefaultAppName);
}

std::shared_ptr<app::firebase::HttpsCallablePlatform> HttpFunctionsPlatformAdapter::httpsCallable(
    const std::string& name, const app::firebase::HttpsCallableOptions& options) {
    CallableOptions own{options.timeout, options.limitedUseAppCheckToken};
    return std::make_shared<AdaptedCallable>(transport(), name, own);
}

std::shared_ptr<HttpFunctionsPlatform> HttpFunctionsPlatformAdapter::transport() {
    if (!transport_) {
        // The app is read when the first callable is made, not before
        // Firebase is initialised.
        app::firebase::FirebaseApp app = app_ ? *app_ : app::firebase::FirebaseApp::instance();
        std::string appName = app.name();
        HttpFunctionsPlatform::Settings settings{app.options().projectId, region_, emulatorHost_};
        // The lambda keeps only the app's name, so each token is read from that app's user when
        // the call is made. Passing tokenRefused_ ties the adapter's flag to the transport's.
        transport_ = std::make_shared<HttpFunctionsPlatform>(
            std::move(settings),
            [appName](bool forceRefresh) { return signedInUserIdToken(appName, forceRefresh); },
            client_, tokenRefused_);
    }
    return transport_;
}

void installHttpFunctionsPlatform(std::optional<std::string> emulatorHost,
                                  std::shared_ptr<HttpClient> client) {
    // Other apps and regions are reached through delegateFor.
    app::firebase::FunctionsPlatform::setInstance(std::make_shared<HttpFunctionsPlatformAdapter>(
        std::nullopt, "us-central1", std::move(emulatorHost), std::move(client)));
}

}  // namespace veltrakin::matchmaking
