// Google sign-in for the desktop: the OAuth flow for installed applications
// with a loopback redirect and PKCE (S256). One GoogleDesktopSignIn is one
// run of the flow: bind the loopback server, open the authorisation page in
// the browser, take the redirect's code, answer the browser, exchange the
// code for tokens.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/matchmaking/auth/google_token_exchange.h"
#include "app/matchmaking/auth/loopback_server.h"
#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/scheduler.h"
#include "veltrakin/engine/async/stream.h"

namespace veltrakin::matchmaking {

inline constexpr const char* kGoogleAuthorizeEndpoint =
    "https://accounts.google.com/o/oauth2/v2/auth";

struct GoogleEndpoints {
    std::string authorize = kGoogleAuthorizeEndpoint;
    std::string token = kGoogleTokenEndpoint;
};

// The hosted endpoints, or the same paths at http://h:p when the pages host
// (VELTRAKIN_PAGES_HOST) is set.
GoogleEndpoints googleEndpointsFor(const std::optional<std::string>& pagesHost);

// The authorisation address: client_id, redirect_uri, response_type "code",
// scope "openid email profile", code_challenge, code_challenge_method
// "S256", state, prompt "select_account", as a form query in this order.
std::string googleDesktopAuthorizeUrl(const std::string& endpoint, const std::string& clientId,
                                      const std::string& codeChallenge,
                                      const std::string& redirectUri, const std::string& state);

class GoogleDesktopSignIn : public std::enable_shared_from_this<GoogleDesktopSignIn> {
  public:
    using OpenBrowser = std::function<engine::Future<bool>(std::string url)>;
    using Exchange = std::function<engine::Future<GoogleDesktopTokens>(GoogleTokenRequest)>;
    using BindServer = std::function<engine::Future<std::shared_ptr<LoopbackServer>>()>;

    struct Settings {
        std::string clientId;
        std::string clientSecret;
        GoogleEndpoints endpoints;
        std::chrono::milliseconds timeout = std::chrono::seconds(180);
        std::chrono::milliseconds exchangeTimeout = std::chrono::seconds(30);
        // The default exchange's HTTP client.
        std::shared_ptr<HttpClient> http;
    };

    // exchange defaults to exchangeGoogleCode at the settings' token
    // endpoint over the settings' HTTP client, bindServer to IoLoopbackServer::bind.
    static std::shared_ptr<GoogleDesktopSignIn> create(Settings settings, OpenBrowser openBrowser,
                                                       Exchange exchange = {},
                                                       BindServer bindServer = {});

    // Starts the flow on the first call; every call returns the same result.
    // Fails with AuthFailedException (a "google_desktop_..." code) or
    // AuthCancelledException.
    engine::Future<GoogleDesktopTokens> run();
    void cancel();

  private:
    GoogleDesktopSignIn(Settings settings, OpenBrowser openBrowser, Exchange exchange,
                        BindServer bindServer);

    static engine::Future<void> _start(std::shared_ptr<GoogleDesktopSignIn> self);
    static engine::Future<void> _onRequest(std::shared_ptr<GoogleDesktopSignIn> self,
                                           std::shared_ptr<LoopbackRequest> request,
                                           std::string state, std::string verifier,
                                           std::string redirectUri);
    static engine::Future<void> _answer(std::shared_ptr<LoopbackRequest> request, int status,
                                        std::string html);
    void _startTimer(std::chrono::milliseconds limit);
    void _timeUp();
    void _fail(std::exception_ptr failure);
    void _failWith(const std::string& code);
    void _stop();
    void _closeServer();

    Settings settings_;
    OpenBrowser openBrowser_;
    Exchange exchange_;
    BindServer bindServer_;

    engine::Promise<GoogleDesktopTokens> result_;
    bool started_ = false;
    bool stopped_ = false;
    bool handled_ = false;
    std::shared_ptr<LoopbackServer> server_;
    std::optional<engine::Subscription> subscription_;
    std::optional<engine::Scheduler::TimerId> timer_;
};

}  // namespace veltrakin::matchmaking
