/*
 * Serves callable functions and the Discord link callback under "/<project>/europe-west1/". A POST
 * names a function in its path, checks that it exists and that the body is JSON with a "data"
 * member, turns an optional bearer ID token into a Caller, and hands the data to the crew. The
 * answer is {"result": ...}, or {"error": {status, message}} with an HTTP code taken from the
 * gRPC-style status name. The Discord callback takes a code bound to its state, then a ticket
 * named in that state, checks that the ticket's token still stands, and stores the player's
 * Discord claims, answering each way with a small HTML page.
 */
#include "http_util.h"
#include "routes.h"

namespace veltrakin::backend {

namespace {

using nlohmann::json;

// Several names share a code, such as FAILED_PRECONDITION and OUT_OF_RANGE, which both give 400; a
// name not in the table, such as "BOGUS", gives 500.
int httpStatusOf(const std::string& status) {
    static const std::map<std::string, int> kStatus = {{"OK", 200},
                                                       {"CANCELLED", 499},
                                                       {"UNKNOWN", 500},
                                                       {"INVALID_ARGUMENT", 400},
                                                       {"DEADLINE_EXCEEDED", 504},
                                                       {"NOT_FOUND", 404},
                                                       {"ALREADY_EXISTS", 409},
                                                       {"PERMISSION_DENIED", 403},
                                                       {"UNAUTHENTICATED", 401},
                                                       {"RESOURCE_EXHAUSTED", 429},
                                                       {"FAILED_PRECONDITION", 400},
                                                       {"ABORTED", 409},
                                                       {"OUT_OF_RANGE", 400},
                                                       {"UNIMPLEMENTED", 501},
                                                       {"INTERNAL", 500},
                                                       {"UNAVAILABLE", 503},
                                                       {"DATA_LOSS", 500}};
    auto it = kStatus.find(status);
    return it == kStatus.end() ? 500 : it->second;
}

// Both the HTTP code and the body come from the one status name, so a client reads the same status
// either way.
void sendCallableError(httplib::Response& res, const CallableError& e) {
    sendJson(res, httpStatusOf(e.status),
             {{"error", {{"status", e.status}, {"message", e.message}}}});
}

// Heading and text are both escaped, so a message may hold any characters without breaking the
// page.
std::string linkPage(const std::string& heading, const std::string& text) {
    return page("Veltrakin", "<h1>" + htmlEscape(heading) + "</h1><p>" + htmlEscape(text) + "</p>");
}

void discordCallback(Backend& b, const httplib::Request& req, httplib::Response& res) {
    std::string state = req.get_param_value("state");
    // A cancelled authorisation is not a fault here, so it gets a page with 200 rather than an
    // error code.
    if (!req.get_param_value("error").empty()) {
        sendHtml(res, 200,
                 linkPage("Discord not linked",
                          "The link was cancelled. Go back to Veltrakin to try again."));
        return;
    }
    auto refuse = [&](int status, const std::string& why) {
        sendHtml(res, status, linkPage("Discord not linked", why));
    };
    // The code must come from the authorisation of this very state.
    auto code = b.links->takeDiscordCode(req.get_param_value("code"), state);
    // The code must exist for this state and must have been issued for this back end's own
    // callback URL.
    if (!code || code->redirectUri != b.discordCallbackUrl()) {
        refuse(400, "This authorisation is not valid. Go back to Veltrakin and start again.");
        return;
    }
    auto dot = state.rfind('.');
    // The state must hold exactly two dots and something after the last one: "a.b.c" gives the
    // ticket "c", while "a.b." is refused. With no dot at all the count check fails first, so the
    // npos from rfind is never used.
    if (std::count(state.begin(), state.end(), '.') != 2 || dot + 1 >= state.size()) {
        refuse(400, "This link request is not valid. Go back to Veltrakin and start again.");
        return;
    }
    LinkRegistry::TicketHolder holder;
    switch (b.links->takeTicket(state.substr(dot + 1), holder)) {
        case LinkRegistry::TicketCheck::ok:
            break;
        case LinkRegistry::TicketCheck::used:
            refuse(400,
                   "This link request was already used. Go back to Veltrakin and start again.");
            return;
        case LinkRegistry::TicketCheck::expired:
            refuse(400, "This link request has expired. Go back to Veltrakin and start again.");
            return;
        case LinkRegistry::TicketCheck::unknown:
            refuse(400, "This link request is not valid. Go back to Veltrakin and start again.");
            return;
    }
    // The ticket acts with the ID token it was asked for: it is refused once
    // that token would be.
    switch (b.accounts->standingOf(holder.uid, holder.tokenIssuedAt)) {
        case TokenStanding::current:
            break;
        case TokenStanding::deleted:
            refuse(404, "This player no longer exists.");
            return;
        case TokenStanding::revoked:
        case TokenStanding::disabled:
            refuse(401, "This link request is no longer valid. Sign in to Veltrakin again.");
            return;
    }
    const std::string& uid = holder.uid;
    // Only a Discord id held by a different player is refused; linking a player to its own id
    // again goes on and sets the claims once more.
    if (auto other = b.accounts->uidWithDiscord(code->discordId); other && *other != uid) {
        refuse(409, "This Discord account is already linked to another player.");
        return;
    }
    try {
        b.accounts->setCustomClaims(
            uid, {{"discordId", code->discordId}, {"discordUsername", code->username}});
    } catch (const AuthError&) {
        // An AuthError from setting claims is taken to mean that the account is gone, as with the
        // deleted standing above.
        refuse(404, "This player no longer exists.");
        return;
    }
    sendHtml(res, 200, linkPage("Discord linked", "Go back to Veltrakin, you can close this tab."));
}

}  // namespace

// GET on the callback is an exact path, while OPTIONS and POST match any name after the prefix and
// pass that name to the handler.
void addFunctionRoutes(RouteTable& routes, Backend& backend) {
    const std::string prefix = "/" + backend.options.project + "/europe-west1/";
    routes.exact("GET", prefix + "discordCallback",
                 [&backend](const httplib::Request& req, httplib::Response& res,
                            const std::string&) { discordCallback(backend, req, res); });
    // This preflight answers 204 with the CORS headers for any name, without checking that the
    // function exists.
    routes.named("OPTIONS", prefix,
                 [](const httplib::Request&, httplib::Response& res, const std::string&) {
                     res.status = 204;
                     res.set_header("Access-Control-Allow-Origin", "*");
                     res.set_header("Access-Control-Allow-Methods", "POST");
                     res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
                 });
    routes.named(
        "POST", prefix,
        [&backend](const httplib::Request& req, httplib::Response& res, const std::string& name) {
            try {
                if (!backend.crew->has(name)) {
                    throw CallableError{"NOT_FOUND", "Function " + name + " does not exist."};
                }
                // The Content-Type must begin with "application/json": "application/json;
                // charset=utf-8" passes, while "text/plain" or a missing header does not.
                if (req.get_header_value("Content-Type").find("application/json") != 0) {
                    throw CallableError{"INVALID_ARGUMENT", "Bad Request"};
                }
                // Parsing without exceptions turns bad JSON into a discarded value, which is not
                // an object and so is refused below.
                auto body = json::parse(req.body, nullptr, false);
                if (!body.is_object() || !body.contains("data")) {
                    throw CallableError{"INVALID_ARGUMENT", "Bad Request"};
                }
                Caller caller;
                // With no bearer token the function is still called, with a Caller that holds no
                // token.
                if (auto token = bearerToken(req)) {
                    try {
                        caller.token = backend.accounts->verifyIdToken(*token);
                    } catch (const AuthError&) {
                        throw CallableError{"UNAUTHENTICATED", "Unauthenticated"};
                    }
                    // A well-signed token outlives its account and a revocation:
                    // check it still stands.
                    if (backend.accounts->standingOf(*caller.token) != TokenStanding::current) {
                        throw CallableError{"UNAUTHENTICATED", "Unauthenticated"};
                    }
                }
                json result = backend.crew->call(name, caller, body["data"]);
                sendJson(res, 200, {{"result", result}});
            } catch (const CallableError& e) {
                sendCallableError(res, e);
            } catch (const std::exception&) {
                sendCallableError(res, {"INTERNAL", "INTERNAL"});
            }
        });
}

}  // namespace veltrakin::backend
