/*
 * Runs one Google desktop sign-in: run starts _start once, which binds a loopback server, arms a
 * time limit, listens for the redirect and opens the browser at the authorisation address;
 * _onRequest checks each request's state, error and code, answers the browser, then exchanges the
 * code for tokens. Every failure, cancellation and time-up goes through _fail, which stops the
 * timer and server and settles the shared promise once, so the first outcome wins and later ones
 * are dropped. The flags started_, stopped_ and handled_ are the state the coroutines and
 * callbacks share.
 */
#include "app/matchmaking/auth/google_desktop_oauth.h"

#include <stdexcept>

#include "app/matchmaking/auth/auth_failures.h"
#include "app/matchmaking/auth/form_encoding.h"
#include "app/matchmaking/auth/google_desktop_pages.h"
#include "app/matchmaking/auth/oauth_random.h"

namespace veltrakin::matchmaking {
namespace {

// Wraps an application failure code as the exception the result promise carries.
std::exception_ptr failure(const std::string& code) {
    return std::make_exception_ptr(AuthFailedException(code));
}

// The query of a request target: after the first "?", before any "#".
std::string_view queryOf(std::string_view uri) {
    auto mark = uri.find('?');
    if (mark == std::string_view::npos) {
        return {};
    }
    // "/?state=x#frag" gives "state=x"; a target without "?" has an empty query, which decodes to
    // no fields and ends in a 404.
    auto query = uri.substr(mark + 1);
    return query.substr(0, query.find('#'));
}

}  // namespace

GoogleEndpoints googleEndpointsFor(const std::optional<std::string>& pagesHost) {
    // Without a pages host the hosted defaults stay; with "localhost:8080" both endpoints move to
    // plain http at that host with the same paths.
    if (!pagesHost) {
        return {};
    }
    return {"http://" + *pagesHost + "/o/oauth2/v2/auth", "http://" + *pagesHost + "/token"};
}

std::string googleDesktopAuthorizeUrl(const std::string& endpoint, const std::string& clientId,
                                      const std::string& codeChallenge,
                                      const std::string& redirectUri, const std::string& state) {
    return endpoint + "?" +
           formEncode({{"client_id", clientId},
                       {"redirect_uri", redirectUri},
                       {"response_type", "code"},
                       {"scope", "openid email profile"},
                       {"code_challenge", codeChallenge},
                       {"code_challenge_method", "S256"},
                       {"state", state},
                       {"prompt", "select_account"}});
}

GoogleDesktopSignIn::GoogleDesktopSignIn(Settings settings, OpenBrowser openBrowser,
                                         Exchange exchange, BindServer bindServer)
    : settings_(std::move(settings)),
      openBrowser_(std::move(openBrowser)),
      exchange_(std::move(exchange)),
      bindServer_(std::move(bindServer)) {
    // Without an injected exchange, the default captures the token endpoint and HTTP client at
    // construction and, when no client was given, fails as a future instead of throwing.
    if (!exchange_) {
        exchange_ = [endpoint = settings_.endpoints.token,
                     http = settings_.http](GoogleTokenRequest request) {
            if (!http) {
                return engine::makeErrorFuture<GoogleDesktopTokens>(
                    std::logic_error("The Google sign-in has no HTTP client."));
            }
            return exchangeGoogleCode(std::move(request), endpoint, http);
        };
    }
    if (!bindServer_) {
        bindServer_ = &IoLoopbackServer::bind;
    }
}

std::shared_ptr<GoogleDesktopSignIn> GoogleDesktopSignIn::create(Settings settings,
                                                                 OpenBrowser openBrowser,
                                                                 Exchange exchange,
                                                                 BindServer bindServer) {
    // Construction goes through create only, because the flow calls shared_from_this and needs a
    // shared owner.
    return std::shared_ptr<GoogleDesktopSignIn>(new GoogleDesktopSignIn(
        std::move(settings), std::move(openBrowser), std::move(exchange), std::move(bindServer)));
}

engine::Future<GoogleDesktopTokens> GoogleDesktopSignIn::run() {
    // Only the first call starts the flow; the captured self keeps the object alive until _start
    // ends, and an error escaping _start becomes "google_desktop_unexpected", which _fail ignores
    // if an outcome was already set.
    if (!started_) {
        started_ = true;
        auto self = shared_from_this();
        _start(self).onComplete([self](const engine::Result<void>& outcome) {
            if (!outcome.ok()) {
                self->_failWith("google_desktop_unexpected");
            }
        });
    }
    return result_.future();
}

void GoogleDesktopSignIn::cancel() {
    // Cancelling settles the result with AuthCancelledException and closes everything, unless an
    // outcome is already set.
    _fail(std::make_exception_ptr(AuthCancelledException()));
}

engine::Future<void> GoogleDesktopSignIn::_start(std::shared_ptr<GoogleDesktopSignIn> self) {
    std::shared_ptr<LoopbackServer> server;
    // Binding may throw or fail as a future; both leave a null server and end with
    // "google_desktop_server_failed".
    try {
        auto binding = self->bindServer_();
        server = co_await binding;
    } catch (...) {
        server.reset();
    }
    if (!server) {
        self->_failWith("google_desktop_server_failed");
        co_return;
    }
    // A cancel during the bind ran _stop before server_ was set, so that close missed this server;
    // it is closed here.
    if (self->stopped_) {
        // Cancelled while binding.
        server->close().ignore();
        co_return;
    }
    self->server_ = server;
    // The time limit (180 s by default) covers the browser step; it is replaced by the exchange
    // limit once a code arrives.
    self->_startTimer(self->settings_.timeout);

    // A fresh verifier and state for each run: the verifier stays local and only its S256
    // challenge goes into the address, while the state is later compared with the redirect's.
    const std::string verifier = generateCodeVerifier();
    const std::string state = randomUrlSafeText(32);
    const std::string redirectUri = "http://127.0.0.1:" + std::to_string(server->port());

    // The listeners hold the flow until it stops (which cancels them).
    self->subscription_ = server->requests().listen(
        [self, state, verifier, redirectUri](const std::shared_ptr<LoopbackRequest>& request) {
            _onRequest(self, request, state, verifier, redirectUri)
                .onComplete([self](const engine::Result<void>& outcome) {
                    if (!outcome.ok()) {
                        self->_failWith("google_desktop_unexpected");
                    }
                });
        },
        [](std::exception_ptr) {},
        [self] {
            // If the server's request stream ends while the run is live and no callback was
            // handled, the run fails as a server failure.
            if (!self->stopped_ && !self->handled_) {
                self->_failWith("google_desktop_server_failed");
            }
        });

    const std::string url =
        googleDesktopAuthorizeUrl(self->settings_.endpoints.authorize, self->settings_.clientId,
                                  codeChallengeFor(verifier), redirectUri, state);
    bool opened = false;
    try {
        // Opening the browser may throw or answer false; either counts as not opened.
        auto answer = self->openBrowser_(url);
        opened = co_await answer;
    } catch (...) {
        opened = false;
    }
    // A callback that came before the answer wins.
    if (!opened && !self->stopped_ && !self->handled_) {
        self->_failWith("google_desktop_browser_failed");
    }
}

engine::Future<void> GoogleDesktopSignIn::_answer(std::shared_ptr<LoopbackRequest> request,
                                                  int status, std::string html) {
    try {
        auto written = request->respond(status, std::move(html));
        co_await written;
    } catch (...) {
        // The browser may have gone; nothing to do about it.
    }
}

engine::Future<void> GoogleDesktopSignIn::_onRequest(std::shared_ptr<GoogleDesktopSignIn> self,
                                                     std::shared_ptr<LoopbackRequest> request,
                                                     std::string state, std::string verifier,
                                                     std::string redirectUri) {
    // Once the run has stopped, every request gets an empty 404.
    if (self->stopped_) {
        {
            auto answered = _answer(request, 404, "");
            co_await answered;
        }
        co_return;
    }
    // Only GET carries the redirect; other methods get 405 and leave the run untouched.
    if (request->method() != "GET") {
        {
            auto answered = _answer(request, 405, "");
            co_await answered;
        }
        co_return;
    }
    // A malformed query gets a 400 but does not end the run, so a later valid redirect can still
    // arrive.
    const auto fields = formDecode(queryOf(request->uri()));
    if (!fields) {
        {
            auto answered = _answer(request, 400, "");
            co_await answered;
        }
        co_return;
    }
    const auto receivedState = formValue(*fields, "state");
    if (!receivedState || receivedState->empty()) {
        // An icon or any other address: not the callback.
        {
            auto answered = _answer(request, 404, "");
            co_await answered;
        }
        co_return;
    }
    // Only the first request with a state is handled; later ones, e.g. a reload of the callback,
    // get the failure page without changing the outcome.
    if (self->handled_) {
        {
            auto answered = _answer(request, 200, googleDesktopFailurePage());
            co_await answered;
        }
        co_return;
    }
    // handled_ is set before the state check, so one callback with a wrong state ends the run with
    // "google_desktop_state_mismatch".
    self->handled_ = true;
    if (!constantTimeEquals(*receivedState, state)) {
        {
            auto answered = _answer(request, 400, googleDesktopFailurePage());
            co_await answered;
        }
        self->_failWith("google_desktop_state_mismatch");
        co_return;
    }
    const auto error = formValue(*fields, "error");
    if (error && !error->empty()) {
        {
            auto answered = _answer(request, 200, googleDesktopFailurePage());
            co_await answered;
        }
        // A refused consent ("access_denied") counts as a cancellation; any other provider error
        // fails with a code built from "google_desktop_provider_error" and safeOAuthErrorCode of
        // the error.
        if (*error == "access_denied") {
            self->_fail(std::make_exception_ptr(AuthCancelledException()));
        } else {
            self->_failWith(
                _withDetail("google_desktop_provider_error", safeOAuthErrorCode(*error)));
        }
        co_return;
    }
    const auto code = formValue(*fields, "code");
    if (!code || code->empty()) {
        {
            auto answered = _answer(request, 400, googleDesktopFailurePage());
            co_await answered;
        }
        self->_failWith("google_desktop_missing_code");
        co_return;
    }
    {
        // The browser gets the success page before the exchange, so the user sees it even if the
        // exchange later fails.
        auto answered = _answer(request, 200, googleDesktopSuccessPage());
        co_await answered;
    }
    // A cancel or time-up while the page was being written has already settled the result, so the
    // code is not exchanged.
    if (self->stopped_) {
        co_return;
    }
    // The server is closed once the code is taken, and the timer restarts with the shorter
    // exchange limit (30 s by default).
    self->_closeServer();
    self->_startTimer(self->settings_.exchangeTimeout);

    std::optional<GoogleDesktopTokens> tokens;
    std::exception_ptr exchangeFailure;
    try {
        GoogleTokenRequest tokenRequest{*code, verifier, redirectUri, self->settings_.clientId,
                                        self->settings_.clientSecret};
        auto exchanged = self->exchange_(std::move(tokenRequest));
        tokens = co_await exchanged;
    } catch (const AuthFailedException&) {
        exchangeFailure = std::current_exception();
    } catch (...) {
        exchangeFailure = failure("google_desktop_exchange_failed");
    }
    if (self->stopped_) {
        // A time limit or a cancellation came first: the tokens are dropped.
        co_return;
    }
    if (exchangeFailure) {
        self->_fail(exchangeFailure);
        co_return;
    }
    // _stop runs before setValue, so a late timer or cancel finds stopped_ set and does nothing.
    self->_stop();
    self->result_.setValue(std::move(*tokens));
}

void GoogleDesktopSignIn::_startTimer(std::chrono::milliseconds limit) {
    auto& loop = engine::Scheduler::current();
    // A running timer is cancelled first so only one limit is armed at a time.
    if (timer_) {
        loop.cancelTimer(*timer_);
    }
    // The timer holds only a weak pointer, so it does not keep the run alive; once the object is
    // gone the firing does nothing.
    std::weak_ptr<GoogleDesktopSignIn> weak = shared_from_this();
    timer_ = loop.startTimer(limit, [weak] {
        if (auto self = weak.lock()) {
            self->_timeUp();
        }
    });
}

void GoogleDesktopSignIn::_timeUp() {
    _failWith("google_desktop_timeout");
}

void GoogleDesktopSignIn::_failWith(const std::string& code) {
    _fail(failure(code));
}

void GoogleDesktopSignIn::_fail(std::exception_ptr error) {
    // stopped_ makes settling happen once: the first failure, cancellation or success sets the
    // promise and every later call returns here.
    if (stopped_) {
        return;
    }
    _stop();
    result_.setError(std::move(error));
}

void GoogleDesktopSignIn::_stop() {
    stopped_ = true;
    if (timer_) {
        engine::Scheduler::current().cancelTimer(*timer_);
        timer_.reset();
    }
    _closeServer();
}

void GoogleDesktopSignIn::_closeServer() {
    // Members are moved out and reset before closing, so the second call, from _stop after the
    // exchange, finds nothing left to close.
    auto server = std::move(server_);
    server_.reset();
    auto subscription = std::move(subscription_);
    subscription_.reset();
    if (server) {
        // The close and cancel futures are ignored; their outcome does not affect the run.
        server->close().ignore();
    }
    if (subscription) {
        subscription->cancel().ignore();
    }
}

}  // namespace veltrakin::matchmaking
