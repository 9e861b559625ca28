/*
 * Drives the local back end the way a client would, over plain HTTP and Firestore gRPC. The HTTP
 * helpers post to the Auth emulator's REST paths, to callables on the functions host, and to the
 * pages service that stands in for Discord's and Google's sign-in pages, following their redirects
 * by hand. The Firestore helpers build `Write`s and `Target`s, commit or read them as "owner" or
 * as a player's token, and open a `Listener` stream. A background thread collects that stream's
 * responses, and tests wait on them and replay them into document sets. Failures are reported
 * through gtest expectations and assertions rather than exceptions.
 */
#include "backend_clients.h"

#include <QByteArray>

#include <algorithm>
#include <chrono>

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>

namespace veltrakin::testing {

namespace {

// Expects "host:port" split at the last colon: "localhost:9099" gives host "localhost" and port
// 9099. Reads time out after 30 s.
httplib::Client clientFor(const std::string& hostPort) {
    auto colon = hostPort.rfind(':');
    httplib::Client client(hostPort.substr(0, colon), std::stoi(hostPort.substr(colon + 1)));
    client.set_read_timeout(30, 0);
    return client;
}

// A request that got no reply yields a default `HttpReply`; `location` is empty when the header is
// absent.
HttpReply replyOf(const httplib::Result& r) {
    HttpReply out;
    if (!r) {
        return out;
    }
    out.status = r->status;
    out.body = r->body;
    out.location = r->get_header_value("Location");
    return out;
}

// A form query's component: "+" is a blank, "%XX" a byte.
std::string decode(const std::string& text) {
    // '+' is replaced before percent-decoding, so an encoded plus survives: "a+b%2Bc" becomes "a
    // b+c".
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(text).replace('+', ' '))
        .toStdString();
}

fs::Value toValue(const json& j) {
    fs::Value v;
    if (j.is_string()) {
        v.set_string_value(j.get<std::string>());
    } else if (j.is_boolean()) {
        v.set_boolean_value(j.get<bool>());
    } else if (j.is_number_integer()) {
        v.set_integer_value(j.get<std::int64_t>());
    } else if (j.is_number()) {
        v.set_double_value(j.get<double>());
    } else if (j.is_array()) {
        // Touching the array first sets the value's kind, so an empty JSON array still becomes an
        // empty array rather than an unset value.
        v.mutable_array_value();
        for (const auto& e : j) {
            *v.mutable_array_value()->add_values() = toValue(e);
        }
    } else if (j.is_object()) {
        // As for arrays, an empty object still becomes an empty map.
        v.mutable_map_value();
        for (const auto& [k, e] : j.items()) {
            (*v.mutable_map_value()->mutable_fields())[k] = toValue(e);
        }
    } else {
        v.set_null_value(google::protobuf::NULL_VALUE);
    }
    return v;
}

}  // namespace

HttpReply httpPost(const std::string& hostPort, const std::string& path, const std::string& body,
                   const std::string& contentType, const std::string& bearer) {
    auto client = clientFor(hostPort);
    httplib::Headers headers;
    // With an empty bearer, no Authorization header is sent.
    if (!bearer.empty()) {
        headers.emplace("Authorization", "Bearer " + bearer);
    }
    return replyOf(client.Post(path.c_str(), headers, body, contentType.c_str()));
}

HttpReply httpGet(const std::string& hostPort, const std::string& pathAndQuery) {
    auto client = clientFor(hostPort);
    // Sent as a browser sends an address it is given: httplib's own encoding
    // would turn a form query's "+" (a space) into "%2B" (a plus sign).
    client.set_url_encode(false);
    return replyOf(client.Get(pathAndQuery.c_str()));
}

// Pairs are joined in the given order, each key and value percent-encoded; an empty list gives "".
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [k, v] : fields) {
        if (!out.empty()) {
            out += '&';
        }
        out +=
            httplib::detail::encode_query_param(k) + "=" + httplib::detail::encode_query_param(v);
    }
    return out;
}

// Parses everything after the first '?'. A key without '=' maps to "", and a repeated key keeps
// its last value: "x?a=1&b&a=2" gives {a: "2", b: ""}.
std::map<std::string, std::string> queryOf(const std::string& url) {
    std::map<std::string, std::string> out;
    auto q = url.find('?');
    if (q == std::string::npos) {
        return out;
    }
    std::string query = url.substr(q + 1);
    std::size_t start = 0;
    while (start < query.size()) {
        auto end = query.find('&', start);
        if (end == std::string::npos) {
            end = query.size();
        }
        std::string pair = query.substr(start, end - start);
        auto eq = pair.find('=');
        out[decode(pair.substr(0, eq))] =
            eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
        start = end + 1;
    }
    return out;
}

std::string pathOf(const std::string& url) {
    auto scheme = url.find("://");
    auto slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return slash == std::string::npos ? "/" : url.substr(slash);
}

HttpReply identity(BackendProcess& b, const std::string& op, const json& body) {
    return httpPost(b.auth(), "/identitytoolkit.googleapis.com/v1/accounts:" + op + "?key=fake-key",
                    body.dump());
}

// Uses EXPECT, so the test goes on after a failed sign-up and gets empty strings for the missing
// fields.
Player signUp(BackendProcess& b, const std::string& email, const std::string& password) {
    auto r = identity(b, "signUp",
                      {{"email", email}, {"password", password}, {"returnSecureToken", true}});
    EXPECT_EQ(r.status, 200) << r.body;
    auto j = r.body_json();
    return {j.value("localId", ""), j.value("idToken", ""), j.value("refreshToken", ""), email};
}

Player signIn(BackendProcess& b, const std::string& email, const std::string& password) {
    auto r = identity(b, "signInWithPassword",
                      {{"email", email}, {"password", password}, {"returnSecureToken", true}});
    EXPECT_EQ(r.status, 200) << r.body;
    auto j = r.body_json();
    return {j.value("localId", ""), j.value("idToken", ""), j.value("refreshToken", ""), email};
}

// ASSERT_EQ returns from this void function on failure, leaving `p` unchanged; on success both
// tokens are replaced.
void refresh(BackendProcess& b, Player& p) {
    auto r =
        httpPost(b.auth(), "/securetoken.googleapis.com/v1/token?key=fake-key",
                 formEncode({{"grant_type", "refresh_token"}, {"refresh_token", p.refreshToken}}),
                 "application/x-www-form-urlencoded");
    ASSERT_EQ(r.status, 200) << r.body;
    p.idToken = r.body_json()["id_token"];
    p.refreshToken = r.body_json()["refresh_token"];
}

std::string base64Url(const std::string& bytes) {
    // Uses the URL alphabet with no '=' padding, so 32 bytes become 43 characters.
    return QByteArray::fromStdString(bytes)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

// Decodes the middle dot-separated segment, the claims, without checking the signature;
// `json::parse` throws when it is not JSON.
json claimsOf(const std::string& jwt) {
    auto first = jwt.find('.');
    auto second = jwt.find('.', first + 1);
    QByteArray part = QByteArray::fromStdString(jwt.substr(first + 1, second - first - 1));
    return json::parse(QByteArray::fromBase64(part, QByteArray::Base64UrlEncoding).toStdString());
}

HttpReply finishDiscordLink(BackendProcess& b, const std::string& ticket) {
    // The ticket from `beginDiscordLink` is carried at the end of the state.
    std::string state = "abcdefghijklmnopqrstuvwx.challenge." + ticket;
    std::string redirect = b.callableUrl("discordCallback");
    auto page =
        httpGet(b.pages(), "/api/oauth2/authorize?" + formEncode({{"client_id", "123"},
                                                                  {"response_type", "code"},
                                                                  {"scope", "identify guilds.join"},
                                                                  {"redirect_uri", redirect},
                                                                  {"state", state}}));
    // The authorize page must answer with a redirect; any other reply is returned unchanged so the
    // caller's assertion shows it.
    EXPECT_EQ(page.status, 302) << page.body;
    if (page.status != 302) {
        return page;
    }
    // Only the redirect's path and query are kept, so the callback always reaches `b.functions()`
    // whatever host the Location names.
    return httpGet(b.functions(), pathOf(page.location));
}

// Each step asserts, so the first failure ends the link; success needs a ticket from the begin
// call and the callback page's confirmation text.
void linkDiscord(BackendProcess& b, const std::string& idToken) {
    auto begun = callable(b, "beginDiscordLink", {{"platform", "desktop"}}, idToken);
    ASSERT_EQ(begun.status, 200) << begun.body;
    auto back = finishDiscordLink(b, begun.body_json()["result"]["ticket"]);
    ASSERT_EQ(back.status, 200) << back.body;
    ASSERT_NE(back.body.find("Discord linked"), std::string::npos) << back.body;
}

void linkDiscord(BackendProcess& b, Player& p) {
    // Stops before `refresh` if the link failed; the refresh gives the player tokens issued after
    // the link.
    ASSERT_NO_FATAL_FAILURE(linkDiscord(b, p.idToken));
    refresh(b, p);
}

std::string challengeOf(const std::string& verifier) {
    // SHA-256 in Base64url, as the desktop client computes it.
    unsigned char digest[32];
    unsigned int n = 0;
    // `n` receives the digest length, 32 for SHA-256, so the challenge is 43 characters.
    EVP_Digest(verifier.data(), verifier.size(), digest, &n, EVP_sha256(), nullptr);
    return base64Url(std::string(reinterpret_cast<const char*>(digest), n));
}

HttpReply googleAuthorize(BackendProcess& b, const std::string& redirect,
                          const std::string& challenge, const std::string& email) {
    std::vector<std::pair<std::string, std::string>> q = {
        {"client_id", "480302117745-o17k8tpfjbpquqmyc8c0sya341prir91.apps.googleusercontent.com"},
        {"redirect_uri", redirect},
        {"response_type", "code"},
        {"scope", "openid email profile"},
        {"code_challenge", challenge},
        {"code_challenge_method", "S256"},
        {"state", "st4te"},
        {"prompt", "select_account"}};
    // `login_hint` is sent only for a non-empty address.
    if (!email.empty()) {
        q.push_back({"login_hint", email});
    }
    return httpGet(b.pages(), "/o/oauth2/v2/auth?" + formEncode(q));
}

HttpReply exchange(BackendProcess& b, const std::string& code, const std::string& redirect,
                   const std::string& verifier, const std::string& secret) {
    return httpPost(
        b.pages(), "/token",
        formEncode({{"code", code},
                    {"client_id",
                     "480302117745-o17k8tpfjbpquqmyc8c0sya341prir91.apps.googleusercontent.com"},
                    {"client_secret", secret},
                    {"redirect_uri", redirect},
                    {"grant_type", "authorization_code"},
                    {"code_verifier", verifier}}),
        "application/x-www-form-urlencoded");
}

// One verifier feeds both the challenge and the exchange, and one redirect is used for both, so
// the code exchange can verify them. Neither of the first two replies is checked; if either fails,
// `idToken` is empty and the final expectation reports it.
json googleSignIn(BackendProcess& b, const std::string& email) {
    std::string verifier(64, 'g');
    auto page = googleAuthorize(b, "http://127.0.0.1:40001", challengeOf(verifier), email);
    auto tokens = exchange(b, queryOf(page.location)["code"], "http://127.0.0.1:40001", verifier);
    std::string idToken = tokens.body_json().value("id_token", "");
    // The Google ID token is passed to the Auth emulator as an IdP credential, which signs the
    // account in or creates it.
    auto r = identity(b, "signInWithIdp",
                      {{"postBody", "id_token=" + idToken + "&providerId=google.com"},
                       {"requestUri", "http://localhost"},
                       {"returnSecureToken", true}});
    EXPECT_EQ(r.status, 200) << r.body;
    return r.body_json();
}

HttpReply callable(BackendProcess& b, const std::string& name, const json& data,
                   const std::string& token) {
    // Builds "/<project>/europe-west1/<name>" with the body {"data": …}. Example: project "demo",
    // name "x" gives "/demo/europe-west1/x".
    return httpPost(b.functions(), "/" + b.project() + "/europe-west1/" + name,
                    json({{"data", data}}).dump(), "application/json", token);
}

json call(BackendProcess& b, const std::string& name, const json& data, const Player& p) {
    auto r = callable(b, name, data, p.idToken);
    EXPECT_EQ(r.status, 200) << name << ": " << r.body;
    return r.body_json()["result"];
}

// Each call opens a new insecure channel and stub.
std::unique_ptr<fs::Firestore::Stub> firestoreStub(BackendProcess& b) {
    return fs::Firestore::NewStub(
        grpc::CreateChannel(b.firestore(), grpc::InsecureChannelCredentials()));
}

std::string documentName(BackendProcess& b, const std::string& path) {
    return "projects/" + b.project() + "/databases/(default)/documents/" + path;
}

void authorize(grpc::ClientContext& context, const std::string& token) {
    if (!token.empty()) {
        context.AddMetadata("authorization", "Bearer " + token);
    }
    // Every call given this context fails after 30 s.
    context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(30));
}

grpc::Status commit(BackendProcess& b, const std::string& token,
                    const std::vector<fs::Write>& writes) {
    auto stub = firestoreStub(b);
    grpc::ClientContext context;
    authorize(context, token);
    fs::CommitRequest request;
    // All writes go in one commit request.
    request.set_database("projects/" + b.project() + "/databases/(default)");
    for (const auto& w : writes) {
        *request.add_writes() = w;
    }
    fs::CommitResponse response;
    return stub->Commit(&context, request, &response);
}

// Without a mask the update replaces the whole document; with one, only the named fields change.
// `mustExist` adds an exists precondition, so the commit fails when the document is absent.
fs::Write updateWrite(BackendProcess& b, const std::string& path, const json& fields,
                      std::vector<std::string> mask, bool mustExist) {
    fs::Write w;
    w.mutable_update()->set_name(documentName(b, path));
    for (const auto& [k, v] : fields.items()) {
        (*w.mutable_update()->mutable_fields())[k] = toValue(v);
    }
    if (!mask.empty()) {
        for (const auto& m : mask) {
            w.mutable_update_mask()->add_field_paths(m);
        }
    }
    if (mustExist) {
        w.mutable_current_document()->set_exists(true);
    }
    return w;
}

fs::Write reportWrite(BackendProcess& b, const std::string& listingId, const std::string& uid) {
    fs::Write w = updateWrite(b, "listings/" + listingId + "/reports/" + uid,
                              {{"reporterUid", uid}}, {}, false);
    // The server sets `at` to the commit's request time.
    auto* t = w.add_update_transforms();
    t->set_field_path("at");
    t->set_set_to_server_value(fs::DocumentTransform::FieldTransform::REQUEST_TIME);
    return w;
}

void put(BackendProcess& b, const std::string& path, const json& fields) {
    auto s = commit(b, "owner", {updateWrite(b, path, fields, {}, false)});
    ASSERT_TRUE(s.ok()) << s.error_message();
}

void remove(BackendProcess& b, const std::string& path) {
    fs::Write w;
    w.set_delete_(documentName(b, path));
    auto s = commit(b, "owner", {w});
    ASSERT_TRUE(s.ok()) << s.error_message();
}

// Any failure, not-found included, gives none.
std::optional<fs::Document> getAsOwner(BackendProcess& b, const std::string& path) {
    auto stub = firestoreStub(b);
    grpc::ClientContext context;
    authorize(context, "owner");
    fs::GetDocumentRequest request;
    request.set_name(documentName(b, path));
    fs::Document doc;
    if (!stub->GetDocument(&context, request, &doc).ok()) {
        return std::nullopt;
    }
    return doc;
}

std::vector<fs::Document> queryAsOwner(BackendProcess& b, const std::string& collection,
                                       const std::string& field,
                                       fs::StructuredQuery::FieldFilter::Operator op,
                                       const std::string& value) {
    auto stub = firestoreStub(b);
    grpc::ClientContext context;
    authorize(context, "owner");
    // Reuses the listen target's query; target id 1 is unused here.
    const auto target = queryTarget(b, 1, collection, field, op, value);
    fs::RunQueryRequest request;
    request.set_parent(target.query().parent());
    *request.mutable_structured_query() = target.query().structured_query();
    auto reader = stub->RunQuery(&context, request);
    std::vector<fs::Document> out;
    fs::RunQueryResponse r;
    while (reader->Read(&r)) {
        // Responses that carry no document are skipped.
        if (r.has_document()) {
            out.push_back(r.document());
        }
    }
    EXPECT_TRUE(reader->Finish().ok()) << "query of " << collection;
    return out;
}

// Builds one field filter with a string value, ordered by document name; the resume token is set
// only when non-empty.
fs::Target queryTarget(BackendProcess& b, int id, const std::string& collection,
                       const std::string& field, fs::StructuredQuery::FieldFilter::Operator op,
                       const std::string& value, const std::string& resumeToken) {
    fs::Target t;
    t.set_target_id(id);
    t.mutable_query()->set_parent("projects/" + b.project() + "/databases/(default)/documents");
    auto* q = t.mutable_query()->mutable_structured_query();
    q->add_from()->set_collection_id(collection);
    auto* f = q->mutable_where()->mutable_field_filter();
    f->mutable_field()->set_field_path(field);
    f->set_op(op);
    f->mutable_value()->set_string_value(value);
    q->add_order_by()->mutable_field()->set_field_path("__name__");
    if (!resumeToken.empty()) {
        t.set_resume_token(resumeToken);
    }
    return t;
}

fs::Target openListingsTarget(BackendProcess& b, int id, const std::string& resumeToken) {
    return queryTarget(b, id, "listings", "status", fs::StructuredQuery::FieldFilter::EQUAL,
                       "recruiting", resumeToken);
}

std::string textOf(const fs::Document& doc, const std::string& key) {
    auto it = doc.fields().find(key);
    // A missing key gives ""; so does a value that is not a string, since protobuf's getter
    // returns the default.
    return it == doc.fields().end() ? "" : it->second.string_value();
}

std::vector<std::string> textsOf(const fs::Document& doc, const std::string& key) {
    std::vector<std::string> out;
    auto it = doc.fields().find(key);
    if (it != doc.fields().end()) {
        for (const auto& v : it->second.array_value().values()) {
            out.push_back(v.string_value());
        }
    }
    return out;
}

// A target change with no target ids applies to all targets; with NO_CHANGE and a read time it
// marks a point where every target is consistent.
bool isGlobalPoint(const fs::ListenResponse& r) {
    return r.has_target_change() && r.target_change().target_ids_size() == 0 &&
           r.target_change().target_change_type() == fs::TargetChange::NO_CHANGE &&
           r.target_change().has_read_time();
}

// No deadline is set on this context, so the stream lasts until the destructor cancels it.
Listener::Listener(BackendProcess& b, const std::string& token)
    : stub_(firestoreStub(b)), database_("projects/" + b.project() + "/databases/(default)") {
    if (!token.empty()) {
        context_.AddMetadata("authorization", "Bearer " + token);
    }
    stream_ = stub_->Listen(&context_);
    // The thread appends each response under the mutex and wakes waiters. When `Read` fails
    // (stream ended or cancelled), it sets `ended_` so waiters stop early.
    reader_ = std::thread([this] {
        fs::ListenResponse r;
        while (stream_->Read(&r)) {
            std::lock_guard lock(mutex_);
            responses_.push_back(r);
            changed_.notify_all();
        }
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    });
}

Listener::~Listener() {
    // Cancelling makes the blocked `Read` return false, so the thread ends and `join` returns.
    context_.TryCancel();
    reader_.join();
}

void Listener::add(const fs::Target& target) {
    fs::ListenRequest request;
    request.set_database(database_);
    *request.mutable_add_target() = target;
    stream_->Write(request);
}

void Listener::remove(int targetId) {
    fs::ListenRequest request;
    request.set_database(database_);
    request.set_remove_target(targetId);
    stream_->Write(request);
}

// Waits up to 20 s, re-checking `done` on each notification with the lock held. A stream that ends
// first wakes the wait, but the result is true only if `done` holds.
bool Listener::waitUntil(const std::function<bool(const std::vector<fs::ListenResponse>&)>& done) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
        return done(responses_) || ended_;
    }) && done(responses_);
}

// Returns the index just past the first consistent point at or after `from`, usable as the next
// `from`: for [change, document, point] from 0 it gives 3. On a timeout it gives 0 and records a
// failure.
std::size_t Listener::waitForSnapshot(std::size_t from) {
    std::size_t at = 0;
    bool ok = waitUntil([&](const auto& rs) {
        for (std::size_t i = from; i < rs.size(); ++i) {
            if (isGlobalPoint(rs[i])) {
                at = i + 1;
                return true;
            }
        }
        return false;
    });
    EXPECT_TRUE(ok) << "no consistent point after response " << from;
    return at;
}

std::vector<fs::ListenResponse> Listener::responses() {
    std::lock_guard lock(mutex_);
    return responses_;
}

std::map<std::string, fs::Document> Listener::documents(int targetId) {
    return documentsIn(responses(), targetId);
}

// Replays responses in order for one target, keyed by full document name. A RESET naming the
// target clears everything, a document change adds or replaces when it lists the target, and it
// removes when the target is among its removed ids.
std::map<std::string, fs::Document> Listener::documentsIn(
    const std::vector<fs::ListenResponse>& responses, int targetId) {
    std::map<std::string, fs::Document> docs;
    auto has = [&](const auto& ids) {
        return std::find(ids.begin(), ids.end(), targetId) != ids.end();
    };
    for (const auto& r : responses) {
        if (r.has_target_change() &&
            r.target_change().target_change_type() == fs::TargetChange::RESET &&
            has(r.target_change().target_ids())) {
            docs.clear();
        } else if (r.has_document_change()) {
            if (has(r.document_change().target_ids())) {
                docs[r.document_change().document().name()] = r.document_change().document();
            }
            if (has(r.document_change().removed_target_ids())) {
                docs.erase(r.document_change().document().name());
            }
        } else if (r.has_document_delete() && has(r.document_delete().removed_target_ids())) {
            docs.erase(r.document_delete().document());
        } else if (r.has_document_remove() && has(r.document_remove().removed_target_ids())) {
            docs.erase(r.document_remove().document());
        }
    }
    return docs;
}

// Takes the last non-empty token from any target change, whatever its targets.
std::string Listener::lastResumeToken() {
    std::string token;
    for (const auto& r : responses()) {
        if (r.has_target_change() && !r.target_change().resume_token().empty()) {
            token = r.target_change().resume_token();
        }
    }
    return token;
}

// Target changes with no ids count for every target. The first CURRENT gives OK; a REMOVE with a
// cause gives that cause's code. The value stays DEADLINE_EXCEEDED if neither arrives within the
// wait or the stream ends first.
grpc::StatusCode targetOutcome(Listener& listener, int targetId) {
    auto outcome = grpc::StatusCode::DEADLINE_EXCEEDED;
    listener.waitUntil([&](const std::vector<fs::ListenResponse>& rs) {
        for (const auto& r : rs) {
            const auto& change = r.target_change();
            const auto& ids = change.target_ids();
            if (!r.has_target_change() ||
                (!ids.empty() && std::find(ids.begin(), ids.end(), targetId) == ids.end())) {
                continue;
            }
            if (change.target_change_type() == fs::TargetChange::CURRENT) {
                outcome = grpc::StatusCode::OK;
                return true;
            }
            if (change.target_change_type() == fs::TargetChange::REMOVE && change.has_cause()) {
                outcome = static_cast<grpc::StatusCode>(change.cause().code());
                return true;
            }
        }
        return false;
    });
    return outcome;
}

}  // namespace veltrakin::testing
