// JSON numbers as channel values, and the claims of an ID token's payload.
#include "veltrakin/firebase/json_value.h"
#include "veltrakin/engine/channels/json_value.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

TEST(JsonValue, IntegersBeyondTheSignedRangeBecomeReals) {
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
            EXPECT_EQ(static_cast<double>(value.asInt()), c.value);
        } else {
            ASSERT_TRUE(value.isDouble());
            EXPECT_EQ(value.asDouble(), c.value);
        }
    }
}

TEST(JsonValue, ClaimsOfAnIdToken) {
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
    EXPECT_TRUE(claims.at("big").isDouble());
    EXPECT_TRUE(veltrakin::firebase::claimsOfIdToken("two.parts").empty());
    EXPECT_TRUE(veltrakin::firebase::claimsOfIdToken(token("[1]")).empty());
    EXPECT_TRUE(veltrakin::firebase::claimsOfIdToken("a.!!!.c").empty());
}

}  // namespace
