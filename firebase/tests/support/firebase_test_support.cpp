#include "firebase_test_support.h"

#include <grpcpp/grpcpp.h>
#include <httplib.h>

#include <fstream>
#include <stdexcept>

#include "google/firestore/v1/firestore.grpc.pb.h"

namespace fbtest {

namespace fv1 = google::firestore::v1;

TestLoop::TestLoop() : scoped_(scheduler_) {
    veltrakin::testing::ensureQtApp();
}

TestLoop::~TestLoop() {
    scheduler_.runUntilIdle();
}

bool TestLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return scheduler_.runUntil(done, limit);
}

bool TestLoop::runUntilWithTimers(const std::function<bool()>& done,
                                  std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (scheduler_.runUntil(done, std::chrono::milliseconds(200))) {
            return true;
        }
        scheduler_.runNextTimer();
    }
    return done();
}

std::string seedWithDisabledAccount(const std::string& dir) {
    nlohmann::json seed = {{"accounts",
                            {{{"uid", "disabled-pilot"},
                              {"email", "disabled@example.com"},
                              {"password", "secret-pass"},
                              {"disabled", true}}}}};
    std::string path = dir + "/seed.json";
    std::ofstream(path) << seed.dump();
    return path;
}

namespace {

std::pair<std::string, int> hostPort(const std::string& address) {
    auto colon = address.rfind(':');
    return {address.substr(0, colon), std::stoi(address.substr(colon + 1))};
}

fv1::Value protoOf(const nlohmann::json& value) {
    fv1::Value out;
    if (value.is_string()) {
        out.set_string_value(value.get<std::string>());
    } else if (value.is_boolean()) {
        out.set_boolean_value(value.get<bool>());
    } else if (value.is_number_integer()) {
        out.set_integer_value(value.get<std::int64_t>());
    } else if (value.is_number()) {
        out.set_double_value(value.get<double>());
    } else if (value.is_array()) {
        for (const auto& item : value) {
            *out.mutable_array_value()->add_values() = protoOf(item);
        }
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            (*out.mutable_map_value()->mutable_fields())[it.key()] = protoOf(it.value());
        }
    } else {
        out.set_null_value(google::protobuf::NULL_VALUE);
    }
    return out;
}

void ownerCommit(const veltrakin::testing::BackendProcess& backend, fv1::Write write) {
    auto channel = grpc::CreateChannel(backend.firestore(), grpc::InsecureChannelCredentials());
    auto stub = fv1::Firestore::NewStub(channel);
    grpc::ClientContext context;
    context.AddMetadata("authorization", "Bearer owner");
    context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(10));
    fv1::CommitRequest request;
    request.set_database("projects/" + backend.project() + "/databases/(default)");
    *request.add_writes() = std::move(write);
    fv1::CommitResponse response;
    grpc::Status status = stub->Commit(&context, request, &response);
    if (!status.ok()) {
        throw std::runtime_error("owner commit failed: " + status.error_message());
    }
}

std::string documentName(const veltrakin::testing::BackendProcess& backend,
                         const std::string& path) {
    return "projects/" + backend.project() + "/databases/(default)/documents/" + path;
}

}  // namespace

void ownerSet(const veltrakin::testing::BackendProcess& backend, const std::string& path,
              const nlohmann::json& fields) {
    fv1::Write write;
    write.mutable_update()->set_name(documentName(backend, path));
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        (*write.mutable_update()->mutable_fields())[it.key()] = protoOf(it.value());
    }
    ownerCommit(backend, std::move(write));
}

void ownerDelete(const veltrakin::testing::BackendProcess& backend, const std::string& path) {
    fv1::Write write;
    write.set_delete_(documentName(backend, path));
    ownerCommit(backend, std::move(write));
}

void linkDiscord(const veltrakin::testing::BackendProcess& backend, const std::string& idToken) {
    auto [fnHost, fnPort] = hostPort(backend.functions());
    httplib::Client functions(fnHost, fnPort);
    httplib::Headers headers = {{"Authorization", "Bearer " + idToken}};
    std::string prefix = "/" + backend.project() + "/europe-west1/";
    auto begun = functions.Post(prefix + "beginDiscordLink", headers,
                                R"({"data":{"platform":"desktop"}})", "application/json");
    if (!begun || begun->status != 200) {
        throw std::runtime_error("beginDiscordLink failed");
    }
    std::string ticket = nlohmann::json::parse(begun->body)["result"]["ticket"];
    std::string state = "veltrakin.desktop." + ticket;

    auto [pagesHost, pagesPort] = hostPort(backend.pages());
    httplib::Client pages(pagesHost, pagesPort);
    httplib::Params params = {{"client_id", "veltrakin-tests"},
                              {"redirect_uri", backend.functionsUrl() + prefix + "discordCallback"},
                              {"response_type", "code"},
                              {"scope", "identify guilds.join"},
                              {"state", state}};
    auto authorised =
        pages.Get("/api/oauth2/authorize?" + httplib::detail::params_to_query_str(params));
    if (!authorised || authorised->status / 100 != 3) {
        throw std::runtime_error("Discord authorisation did not redirect");
    }
    std::string location = authorised->get_header_value("Location");
    auto pathStart = location.find('/', location.find("//") + 2);
    auto callback = functions.Get(location.substr(pathStart));
    if (!callback || callback->status != 200) {
        throw std::runtime_error("discordCallback refused the link");
    }
}

}  // namespace fbtest
