#pragma once

// Real clients of the back end for its tests: plain HTTP with JSON, and a
// Firestore stub generated from the same protocol files.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <google/firestore/v1/firestore.grpc.pb.h>
#include <grpcpp/grpcpp.h>
#include <nlohmann/json.hpp>

#include "backend_process.h"

namespace veltrakin::testing {

namespace fs = google::firestore::v1;
using nlohmann::json;

struct HttpReply {
    int status = 0;
    std::string body;
    std::string location;
    nlohmann::json body_json() const { return nlohmann::json::parse(body, nullptr, false); }
};

// hostPort is "127.0.0.1:<port>"; no redirect is followed.
HttpReply httpPost(const std::string& hostPort, const std::string& path, const std::string& body,
                   const std::string& contentType = "application/json",
                   const std::string& bearer = "");
// GET of an already encoded path and query, sent unchanged.
HttpReply httpGet(const std::string& hostPort, const std::string& pathAndQuery);
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);
// Splits a URL's query into its parameters.
std::map<std::string, std::string> queryOf(const std::string& url);
// The path and query of an http(s) URL.
std::string pathOf(const std::string& url);

struct Player {
    std::string uid;
    std::string idToken;
    std::string refreshToken;
    std::string email;
};

HttpReply identity(BackendProcess& b, const std::string& op, const json& body);
Player signUp(BackendProcess& b, const std::string& email,
              const std::string& password = "secret-1");
Player signIn(BackendProcess& b, const std::string& email, const std::string& password);
// A fresh ID token through the Secure Token endpoint.
void refresh(BackendProcess& b, Player& p);
// Base64url without padding, as tokens and PKCE challenges use it.
std::string base64Url(const std::string& bytes);
// The payload of a JWT, unverified.
json claimsOf(const std::string& jwt);
// The Discord page for a link ticket, then the redirect it answers followed
// to "discordCallback": the callback's answer.
HttpReply finishDiscordLink(BackendProcess& b, const std::string& ticket);
// Runs the whole Discord link (ticket, page, callback) for the player whose
// ID token is given: their next token carries "discordId" and
// "discordUsername".
void linkDiscord(BackendProcess& b, const std::string& idToken);
// The same, then refreshes the player's token.
void linkDiscord(BackendProcess& b, Player& p);

// Google sign-in through the simulated page: the PKCE challenge of a
// verifier, the authorisation request (answered with a redirect carrying the
// code), the code exchange at the token endpoint, and the whole sign-in ending
// in signInWithIdp (its answer: "idToken", "refreshToken", "localId", …).
std::string challengeOf(const std::string& verifier);
HttpReply googleAuthorize(BackendProcess& b, const std::string& redirect,
                          const std::string& challenge, const std::string& email = "");
HttpReply exchange(BackendProcess& b, const std::string& code, const std::string& redirect,
                   const std::string& verifier,
                   const std::string& secret = "GOCSPX-PlaceholderVeltrakinSecret00");
json googleSignIn(BackendProcess& b, const std::string& email);

HttpReply callable(BackendProcess& b, const std::string& name, const json& data,
                   const std::string& token);
// The "result" of a call that must succeed.
json call(BackendProcess& b, const std::string& name, const json& data, const Player& p);

// Firestore.
std::unique_ptr<fs::Firestore::Stub> firestoreStub(BackendProcess& b);
std::string documentName(BackendProcess& b, const std::string& path);
void authorize(grpc::ClientContext& context, const std::string& token);
grpc::Status commit(BackendProcess& b, const std::string& token,
                    const std::vector<fs::Write>& writes);
fs::Write updateWrite(BackendProcess& b, const std::string& path, const json& fields,
                      std::vector<std::string> mask = {}, bool mustExist = true);
fs::Write reportWrite(BackendProcess& b, const std::string& listingId, const std::string& uid);
// An owner write (rules bypassed) to set up documents.
void put(BackendProcess& b, const std::string& path, const json& fields);
void remove(BackendProcess& b, const std::string& path);
std::optional<fs::Document> getAsOwner(BackendProcess& b, const std::string& path);
// The documents of a collection whose field compares with the value, read
// once as the owner (rules bypassed).
std::vector<fs::Document> queryAsOwner(BackendProcess& b, const std::string& collection,
                                       const std::string& field,
                                       fs::StructuredQuery::FieldFilter::Operator op,
                                       const std::string& value);

fs::Target queryTarget(BackendProcess& b, int id, const std::string& collection,
                       const std::string& field, fs::StructuredQuery::FieldFilter::Operator op,
                       const std::string& value, const std::string& resumeToken = "");
fs::Target openListingsTarget(BackendProcess& b, int id, const std::string& resumeToken = "");

std::string textOf(const fs::Document& doc, const std::string& key);
std::vector<std::string> textsOf(const fs::Document& doc, const std::string& key);

// One Listen stream with a reader thread that keeps every response.
class Listener {
  public:
    Listener(BackendProcess& b, const std::string& token = "");
    ~Listener();
    void add(const fs::Target& target);
    void remove(int targetId);
    // Waits (at most 20 s, as a safety net) until `done` holds for the responses
    // received so far; returns whether it did.
    bool waitUntil(const std::function<bool(const std::vector<fs::ListenResponse>&)>& done);
    // Waits for the next global consistent point after `from` responses, and
    // returns the index just past it.
    std::size_t waitForSnapshot(std::size_t from);
    std::vector<fs::ListenResponse> responses();
    // Documents currently in the target, rebuilt from all responses.
    std::map<std::string, fs::Document> documents(int targetId);
    // The same from given responses (for use inside waitUntil).
    static std::map<std::string, fs::Document> documentsIn(
        const std::vector<fs::ListenResponse>& responses, int targetId);
    std::string lastResumeToken();

  private:
    std::unique_ptr<fs::Firestore::Stub> stub_;
    grpc::ClientContext context_;
    std::unique_ptr<grpc::ClientReaderWriter<fs::ListenRequest, fs::ListenResponse>> stream_;
    std::string database_;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<fs::ListenResponse> responses_;
    bool ended_ = false;
};

bool isGlobalPoint(const fs::ListenResponse& r);

// How a listen target was answered: OK once it is current, else the cause of
// its removal (a removal naming no target ends them all); DEADLINE_EXCEEDED
// when neither came.
grpc::StatusCode targetOutcome(Listener& listener, int targetId);

}  // namespace veltrakin::testing
