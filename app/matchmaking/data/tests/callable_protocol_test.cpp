/*
 * Tests the parts of the callable protocol that need no network. These are how an HTTP status and
 * body map to a result or a CallableException, the callable's URL, the request body, and the
 * JSON/value conversion. The reply cases run as one parameterized test, each case named by its own
 * name field. A case with a result expects success with exactly that value. Every other case
 * expects the given code and message, and a what() of the form "[firebase_functions/code]
 * message".
 */
#include "app/matchmaking/data/callable_protocol.h"

#include <gtest/gtest.h>

#include "veltrakin/engine/channels/json_value.h"

namespace veltrakin::matchmaking {
namespace {

// A present result marks a success case; code and message are then left empty and are not checked.
struct ReplyCase {
    const char* name;
    int status;
    std::string body;
    // A success gives the result; a failure gives code and message.
    std::optional<engine::Value> result;
    std::string code;
    std::string message;
};

class CallableReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(CallableReplyTest, Maps) {
    const auto& c = GetParam();
    if (c.result) {
        // A success case ends here; the code and message checks below apply only to failures.
        EXPECT_EQ(callableResultOf(c.status, c.body), *c.result);
        return;
    }
    try {
        auto v = callableResultOf(c.status, c.body);
        // Reaching this line means the reply was taken as a success when a failure was expected;
        // the value is printed to show what came back.
        FAIL() << "succeeded with " << engine::toDebugString(v);
    } catch (const CallableException& e) {
        EXPECT_EQ(e.code(), c.code);
        EXPECT_EQ(e.message(), c.message);
        EXPECT_EQ(std::string(e.what()), "[firebase_functions/" + c.code + "] " + c.message);
    }
}

// The message for every reply that would be a success but has no readable "result" or "data"
// member.
const std::string kMissing = "Response is missing data field.";

// When both members are present, "result" wins over "data" (data 1, result 2 gives 2). A textual
// error status in the body decides over the HTTP status: OK inside a 500 is a success, and
// NOT_FOUND inside a 200 is not-found. An unknown or lower-case status name gives internal.
// Without a usable name, the HTTP status decides: 400 is invalid-argument, 401 unauthenticated,
// 403 permission-denied, 404 not-found, 409 aborted, 499 cancelled, 500 internal, 501
// unimplemented, 503 unavailable, 504 deadline-exceeded, and 302 or 418 unknown. The message is
// the body's message, else the status name, else the code.
const ReplyCase kReplyCases[] = {
    {"NullResult", 200, R"({"result": null})", engine::Value(nullptr)},
    {"DataMember", 200, R"({"data": {"id": 1}})", engine::Value(engine::ValueMap{{"id", 1}})},
    {"ResultBeforeData", 201, R"({"data": 1, "result": 2})", engine::Value(2)},
    {"EmptyBody", 200, "", std::nullopt, "internal", kMissing},
    {"ObjectWithoutResult", 200, R"({"other": 1})", std::nullopt, "internal", kMissing},
    {"NotAnObject", 200, "[1]", std::nullopt, "internal", kMissing},
    {"BadUtf8", 200, "{\"result\": \"\xff\"}", std::nullopt, "internal", kMissing},
    {"BodyStatusDecides", 200, R"({"error": {"status": "NOT_FOUND"}})", std::nullopt, "not-found",
     "NOT_FOUND"},
    {"OkInsideA500IsSuccess", 500, R"({"error": {"status": "OK"}, "result": "fine"})",
     engine::Value("fine")},
    {"OkInsideA500WithoutResult", 500, R"({"error": {"status": "OK"}})", std::nullopt, "internal",
     kMissing},
    {"ForbiddenWithoutJson", 403, "<html>no</html>", std::nullopt, "permission-denied",
     "permission-denied"},
    {"TeapotWithoutBody", 418, "", std::nullopt, "unknown", "unknown"},
    {"UnknownStatusName", 400, R"({"error": {"status": "SOMETHING_ELSE", "message": "ignored"}})",
     std::nullopt, "internal", "internal"},
    {"LowerCaseStatusNameIsUnknown", 400, R"({"error": {"status": "not_found"}})", std::nullopt,
     "internal", "internal"},
    {"NameWithoutMessage", 429, R"({"error": {"status": "RESOURCE_EXHAUSTED"}})", std::nullopt,
     "resource-exhausted", "RESOURCE_EXHAUSTED"},
    {"NameAndMessage", 400,
     R"({"error": {"status": "FAILED_PRECONDITION", "message": "One open beacon.", "details": 1}})",
     std::nullopt, "failed-precondition", "One open beacon."},
    {"MessageAlone", 401, R"({"error": {"message": "Sign in."}})", std::nullopt, "unauthenticated",
     "Sign in."},
    {"NonTextStatusIsIgnored", 409, R"({"error": {"status": 5}})", std::nullopt, "aborted",
     "aborted"},
    {"ErrorThatIsNoObject", 404, R"({"error": "gone"})", std::nullopt, "not-found", "not-found"},
    {"ClientClosed", 499, "", std::nullopt, "cancelled", "cancelled"},
    {"Unimplemented", 501, "", std::nullopt, "unimplemented", "unimplemented"},
    {"Unavailable", 503, "", std::nullopt, "unavailable", "unavailable"},
    {"GatewayTimeout", 504, "", std::nullopt, "deadline-exceeded", "deadline-exceeded"},
    {"Redirect", 302, "", std::nullopt, "unknown", "unknown"},
    {"InvalidArgument", 400, "", std::nullopt, "invalid-argument", "invalid-argument"},
    {"ServerError", 500, "oops", std::nullopt, "internal", "internal"},
};

// Each case's name becomes its test name, so the names must stay unique and be valid test
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, CallableReplyTest, ::testing::ValuesIn(kReplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CallableUrlTest, HostedAndLocal) {
    EXPECT_EQ(callableUrl("joinMatch", "veltrakin-crew", "europe-west1"),
              "https://europe-west1-veltrakin-crew.cloudfunctions.net/joinMatch");
    EXPECT_EQ(callableUrl("joinMatch", "demo-veltrakin", "europe-west1", "127.0.0.1:5001"),
              "http://127.0.0.1:5001/demo-veltrakin/europe-west1/joinMatch");
}

// The data is wrapped as {"data": ...}, and a null becomes {"data":null}. The integer 3 stays a
// JSON integer while 3.5 stays a real, and a time stamp is refused with std::invalid_argument.
TEST(CallableBodyTest, WrapsTheDataAndKeepsIntegersApart) {
    EXPECT_EQ(callableRequestBody(nullptr), R"({"data":null})");
    EXPECT_EQ(nlohmann::json::parse(callableRequestBody(engine::ValueMap{{"n", 3}, {"r", 3.5}})),
              nlohmann::json::parse(R"({"data":{"n":3,"r":3.5}})"));
    EXPECT_TRUE(nlohmann::json::parse(callableRequestBody(3))["data"].is_number_integer());
    EXPECT_THROW(callableRequestBody(engine::Timestamp{1, 2}), std::invalid_argument);
}

// The unsigned 18446744073709551615, beyond the signed 64-bit range, comes back as a real. It is
// erased before the round trip, so that only members that should come back unchanged are compared.
TEST(JsonValueTest, RoundTrip) {
    auto json = nlohmann::json::parse(
        R"({"a": [1, -2, 2.5, "x", true, null], "big": 18446744073709551615, "o": {}})");
    auto value = engine::valueFromJson(json);
    EXPECT_TRUE(value["a"].asList()[0].isInt());
    EXPECT_TRUE(value["a"].asList()[2].isDouble());
    EXPECT_TRUE(value["big"].isDouble());
    EXPECT_TRUE(value["o"].isMap());
    json.erase("big");
    EXPECT_EQ(engine::jsonFromValue(engine::valueFromJson(json)), json);
}

}  // namespace
}  // namespace veltrakin::matchmaking
