// The callable transport over HTTPS: a JSON POST of {"data": ...} with the
// signed-in user's ID token as bearer token, and the protocol's reply
// mapping. Every call writes one "fn" line to the diagnostic log.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/matchmaking/data/callable_exception.h"
#include "app/matchmaking/data/functions_transport.h"
#include "app/matchmaking/http_client.h"

namespace veltrakin::matchmaking {

// The current ID token of the signed-in user, or none when signed out; with
// forceRefresh a new one from the service rather than the cached one.
using IdTokenSource = std::function<engine::Future<std::optional<std::string>>(bool forceRefresh)>;

// How long a callable may take, whatever the caller's options say.
inline constexpr std::chrono::seconds kCallableLimit{60};

class HttpCallable;

class HttpFunctionsPlatform : public FunctionsTransport,
                              public std::enable_shared_from_this<HttpFunctionsPlatform> {
  public:
    struct Settings {
        std::string projectId;
        std::string region = "us-central1";
        // "h:p" of the local back end's functions, when it serves them.
        std::optional<std::string> emulatorHost;
    };

    // client: the HTTP client of the loop thread, shared by the delegates;
    // tokenRefused: the standing of the token source's token, shared by every
    // transport over the same source.
    HttpFunctionsPlatform(Settings settings, IdTokenSource idToken,
                          std::shared_ptr<HttpClient> client,
                          std::shared_ptr<bool> tokenRefused = std::make_shared<bool>(false));
    ~HttpFunctionsPlatform() override;

    // A transport for the project and region that shares this one's HTTP
    // client, token source, local back end and token standing.
    std::shared_ptr<FunctionsTransport> delegateFor(const std::string& projectId,
                                                    const std::string& region) override;
    engine::Future<engine::Value> call(const std::string& name, const CallableOptions& options,
                                       engine::Value data) override;

    HttpCallable httpsCallable(const std::string& name, CallableOptions options = {});

    const Settings& settings() const { return settings_; }
    const std::shared_ptr<HttpClient>& client() const { return client_; }
    const IdTokenSource& idToken() const { return idToken_; }

    // Whether the back end refused the last token sent as unauthenticated
    // (expired by its clock, or revoked): the next call then asks for a
    // fresh one instead of the cached one.
    bool tokenRefused() const { return *tokenRefused_; }
    void setTokenRefused(bool refused) { *tokenRefused_ = refused; }

  private:
    Settings settings_;
    IdTokenSource idToken_;
    std::shared_ptr<HttpClient> client_;
    std::shared_ptr<bool> tokenRefused_;
};

// One callable handle: the transport, the name and the options (which this
// transport does not apply: the limit is always kCallableLimit).
class HttpCallable {
  public:
    HttpCallable(std::shared_ptr<HttpFunctionsPlatform> transport, std::string name,
                 CallableOptions options)
        : transport_(std::move(transport)), name_(std::move(name)), options_(options) {}

    engine::Future<engine::Value> call(engine::Value data) const;

  private:
    std::shared_ptr<HttpFunctionsPlatform> transport_;
    std::string name_;
    CallableOptions options_;
};

// One request and the mapping of its reply: fails with "deadline-exceeded"
// when no reply came within kCallableLimit on the loop's clock, with
// "internal" when the request itself failed or its reply was too large. A
// redirect is not followed: its status maps as any the protocol does not
// list.
engine::Future<engine::Value> postCallable(std::shared_ptr<HttpClient> client, engine::Value data,
                                           std::optional<std::string> token, std::string url);

}  // namespace veltrakin::matchmaking
