// JSON numbers as channel values, and the claims of an ID token's payload.
#include "veltrakin/firebase/json_value.h"
#include "veltrakin/engine/channels/json_value.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <stdexcept>
#include <string>

namespace {

TEST(JsonValue, IntegersBeyondTheSignedRangeBecomeReals) {
    // The int64 limits stay integers, while one past the maximum and the uint64 maximum must
    // become doubles instead of wrapping.
    struct {
        const char* json;
        bool integer;
        double value;
    } const cases[] = {
        {"9223372036854775807", true, 9223372036854775807.0},
        {"-9223372036854775808", true, -9223372036854775808.0},
        {"9223372036854775808", false, 9223372036854775808.0},
        {"18446744073709551615", false, 18446744073709551615.0},
        {"2.5", false, 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        veltrakin::engine::Value value =
            veltrakin::engine::valueFromJson(nlohmann::json::parse(c.json));
        EXPECT_EQ(value.isInt(), c.integer);
        if (c.integer) {
            // Compared as doubles: for the maximum, asInt() and the literal both round to 2^63, so
            // they are equal.
            EXPECT_EQ(static_cast<double>(value.asInt()), c.value);
        } else {
            ASSERT_TRUE(value.isDouble());
            EXPECT_EQ(value.asDouble(), c.value);
        }
    }
}

// Arrays nested `levels` deep.
std::string nestedArrays(std::size_t levels) {
    // For example, 2 levels gives "[[]]".
    return std::string(levels, '[') + std::string(levels, ']');
}

// The cases put the limit at 256 levels, with an object counting as a level: 256 arrays, or an
// object holding 255, are read, and one more is refused. The mixed case has 4 levels ([, {, [, {)
// plus 253, which is 257.
TEST(JsonValue, TextNestedBeyondTheLimitIsNoJson) {
    const struct {
        std::string text;
        bool read;
    } cases[] = {
        {nestedArrays(256), true},
        {"{\"a\":" + nestedArrays(255) + "}", true},
        {nestedArrays(257), false},
        {"{\"a\":" + nestedArrays(256) + "}", false},
        {"[{\"a\":[{\"b\":" + nestedArrays(253) + "}]}]", false},
        {nestedArrays(20'000), false},
        {"[" + nestedArrays(200'000) + "]", false},
        {"[1,", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40) + " (" + std::to_string(c.text.size()) + " bytes)");
        const auto json = veltrakin::engine::parseBoundedJson(c.text);
        ASSERT_EQ(json.has_value(), c.read);
        if (c.read) {
            // Text that is read must dump back unchanged, since the default dump adds no spaces,
            // and must convert to a Value without throwing.
            EXPECT_EQ(json->dump(), c.text);
            EXPECT_NO_THROW(veltrakin::engine::valueFromJson(*json));
        }
    }
}

TEST(JsonValue, AValueNestedBeyondTheLimitIsRefused) {
    nlohmann::json value = nlohmann::json::array();
    // Starts at one array and wraps kMaxJsonDepth - 1 times, giving exactly kMaxJsonDepth levels,
    // which are accepted; the object wrapped around it below is one level over.
    for (int level = 1; level < veltrakin::engine::kMaxJsonDepth; ++level) {
        value = nlohmann::json::array({std::move(value)});
    }
    EXPECT_TRUE(veltrakin::engine::valueFromJson(value).isList());
    value = nlohmann::json::object({{"deeper", std::move(value)}});
    EXPECT_THROW(veltrakin::engine::valueFromJson(value), std::invalid_argument);
}

TEST(JsonValue, ClaimsOfAnIdToken) {
    // A three-part token: a fixed header, the payload in base64url without padding, and a dummy
    // signature.
    auto token = [](const std::string& payload) {
        return "e30." +
               QByteArray::fromStdString(payload)
                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                   .toStdString() +
               ".sig";
    };
    auto claims = veltrakin::firebase::claimsOfIdToken(
        token(R"({"sub": "u1", "exp": 1700000000, "big": 18446744073709551615})"));
    EXPECT_EQ(claims.at("sub"), veltrakin::engine::Value("u1"));
    EXPECT_EQ(claims.at("exp"), veltrakin::engine::Value(std::int64_t{1700000000}));
    // The uint64 maximum becomes a double here too, as in valueFromJson.
    EXPECT_TRUE(claims.at("big").isDouble());
    // Empty claims for two parts, for a payload that is an array rather than an object, and for a
    // middle part that is not base64url.
    EXPECT_TRUE(veltrakin::firebase::claimsOfIdToken("two.parts").empty());
    EXPECT_TRUE(veltrakin::firebase::claimsOfIdToken(token("[1]")).empty());
    EXPECT_TRUE(veltrakin::firebase::claimsOfIdToken("a.!!!.c").empty());
    // A payload nested too deep is no claims, as any payload that is no JSON.
    EXPECT_TRUE(veltrakin::firebase::claimsOfIdToken(
                    token(R"({"sub": "u1", "deep": )" + nestedArrays(20'000) + "}"))
                    .empty());
    // 255 arrays inside the object make 256 levels, at the limit, so the claims are still read.
    EXPECT_EQ(veltrakin::firebase::claimsOfIdToken(
                  token(R"({"sub": "u1", "deep": )" + nestedArrays(255) + "}"))
                  .at("sub"),
              veltrakin::engine::Value("u1"));
}

}  // namespace
