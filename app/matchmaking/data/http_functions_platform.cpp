/*
 * Carries callables to the back end over HTTPS and maps their replies. A call runs from
 * HttpFunctionsPlatform::call through an HttpCallable into callThrough, which takes a token from
 * the token source and posts with postCallable. Transports made by delegateFor share one HTTP
 * client, token source and token-refused flag, so a refusal seen by one makes the next call of any
 * of them start with a refreshed token.
 */
#include "app/matchmaking/data/http_functions_platform.h"

#include "app/diagnostics/diag_log.h"
#include "app/matchmaking/data/callable_protocol.h"

namespace veltrakin::matchmaking {
namespace {

// An empty token counts as none, so no empty bearer header is sent. Only a fresh token clears the
// shared flag, because a cached one may be the very token that was refused.
engine::Future<std::optional<std::string>> tokenFor(
    const std::shared_ptr<HttpFunctionsPlatform>& transport, bool fresh) {
    auto pendingToken = transport->idToken()(fresh);
    std::optional<std::string> token = co_await pendingToken;
    if (token && token->empty()) {
        token.reset();
    }
    if (fresh && token) {
        transport->setTokenRefused(false);
    }
    co_return token;
}

engine::Future<engine::Value> callThrough(std::shared_ptr<HttpFunctionsPlatform> transport,
                                          std::string name, engine::Value data) {
    // Getting the token is outside the failure logging below.
    bool fresh = transport->tokenRefused();
    std::optional<std::string> token = co_await tokenFor(transport, fresh);
    const auto& settings = transport->settings();
    const std::string url =
        callableUrl(name, settings.projectId, settings.region, settings.emulatorHost);
    // There are at most two posts. The first uses a cached token, or a refreshed one if the flag
    // is set. After an "unauthenticated" refusal of a cached token, one more post goes with a
    // refreshed token. For example, with the flag false and the cached token refused: the flag is
    // set, tokenFor(true) clears it on getting a new token, and a second refusal sets it again and
    // throws.
    for (;;) {
        const std::string tokenNote = std::string(" (token=") + (token ? "true" : "false") + ")";
        std::optional<CallableException> refused;
        try {
            auto posted = postCallable(transport->client(), data, token, url);
            engine::Value result = co_await posted;
            app::DiagLog::log("fn", name + " ok" + tokenNote);
            co_return result;
        } catch (const CallableException& failure) {
            app::DiagLog::log("fn", name + " failed: " + failure.code() + tokenNote);
            // Without a token, a retry would send the same request. Any other code is the back
            // end's verdict, not the token's.
            if (!token || failure.code() != "unauthenticated") {
                throw;
            }
            // The token the cache holds is stale, whatever its own expiry
            // says.
            transport->setTokenRefused(true);
            if (fresh) {
                throw;  // a token refreshed for this very call: the refusal stands
            }
            refused = failure;
        }
        // A call refused for its token never ran: it goes once more, with a
        // token refreshed for it.
        fresh = true;
        token = co_await tokenFor(transport, true);
        // When no refreshed token comes, the first refusal is thrown.
        if (!token) {
            throw *refused;
        }
    }
}

}  // namespace

HttpFunctionsPlatform::HttpFunctionsPlatform(Settings settings, IdTokenSource idToken,
                                             std::shared_ptr<HttpClient> client,
                                             std::shared_ptr<bool> tokenRefused)
    : settings_(std::move(settings)),
      idToken_(std::move(idToken)),
      client_(std::move(client)),
      tokenRefused_(std::move(tokenRefused)) {}

HttpFunctionsPlatform::~HttpFunctionsPlatform() = default;

std::shared_ptr<FunctionsTransport> HttpFunctionsPlatform::delegateFor(const std::string& projectId,
                                                                       const std::string& region) {
    Settings settings{projectId, region, settings_.emulatorHost};
    return std::make_shared<HttpFunctionsPlatform>(std::move(settings), idToken_, client_,
                                                   tokenRefused_);
}

engine::Future<engine::Value> HttpFunctionsPlatform::call(const std::string& name,
                                                          const CallableOptions& options,
                                                          engine::Value data) {
    return httpsCallable(name, options).call(std::move(data));
}

HttpCallable HttpFunctionsPlatform::httpsCallable(const std::string& name,
                                                  CallableOptions options) {
    // shared_from_this requires this platform to be owned by a std::shared_ptr, or it throws
    // std::bad_weak_ptr.
    return HttpCallable(shared_from_this(), name, options);
}

engine::Future<engine::Value> HttpCallable::call(engine::Value data) const {
    return callThrough(transport_, name_, std::move(data));
}

engine::Future<engine::Value> postCallable(std::shared_ptr<HttpClient> client, engine::Value data,
                                           std::optional<std::string> token, std::string url) {
    HttpPost request;
    request.url = std::move(url);
    request.headers.emplace_back("Content-Type", "application/json");
    if (token) {
        request.headers.emplace_back("Authorization", "Bearer " + *token);
    }
    request.body = callableRequestBody(data);
    request.limit = kCallableLimit;
    auto pending = client->post(std::move(request));
    HttpAnswer answer = co_await pending;
    switch (answer.outcome) {
        case HttpAnswer::Outcome::answered:
            co_return callableResultOf(answer.status, answer.body);
        case HttpAnswer::Outcome::timedOut:
            // A missing answer throws UnansweredCallException, which callTelling in the match
            // repository catches so it can read back what the back end holds. A reply that is too
            // large falls through to the plain CallableException below.
            throw UnansweredCallException("deadline-exceeded", "deadline-exceeded");
        case HttpAnswer::Outcome::noAnswer:
            throw UnansweredCallException("internal", "internal");
        case HttpAnswer::Outcome::tooLarge:
            break;
    }
    throw CallableException("internal", "internal");
}

}  // namespace veltrakin::matchmaking
