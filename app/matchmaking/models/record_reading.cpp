/*
 * Shared readers that turn loose document values into typed record fields. They fall back to
 * defaults for absent or mistyped values, and raise RecordFormatError where a value cannot stand
 * for its field. fieldOf maps an absent key to null, so every reader treats missing and null
 * alike. textForm underlies readText and the ISO text fallback of readTime.
 */
#include "app/matchmaking/models/record_reading.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "app/matchmaking/models/iso_date_time.h"
#include "app/matchmaking/models/record_error.h"

namespace veltrakin::matchmaking {
namespace {

// std::to_chars gives the shortest round-trip decimal. For 3.0 that is "3", which becomes "3.0",
// while "1.5" or an exponent form such as "1e+300" stays as it is.
std::string realText(double d) {
    if (std::isnan(d)) {
        return "NaN";
    }
    if (std::isinf(d)) {
        return d > 0 ? "Infinity" : "-Infinity";
    }
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // A whole number keeps a fraction digit, so it still reads as a real.
    if (text.find_first_of(".en") == std::string::npos) {
        text += ".0";
    }
    return text;
}

}  // namespace

const engine::Value& fieldOf(const engine::ValueMap& data, const std::string& key) {
    // A function-local static, so the returned reference stays valid after the call; a found value
    // is a reference into data and lives only as long as data.
    static const engine::Value kNull;
    auto it = data.find(key);
    return it == data.end() ? kNull : it->second;
}

std::string textForm(const engine::Value& value) {
    switch (value.type()) {
        case engine::Value::Type::null:
            return "null";
        case engine::Value::Type::boolean:
            return value.asBool() ? "true" : "false";
        case engine::Value::Type::integer:
            return std::to_string(value.asInt());
        case engine::Value::Type::real:
            return realText(value.asDouble());
        case engine::Value::Type::text:
            return value.asString();
        // Any kind not listed above falls back to the engine's debug string.
        default:
            return engine::toDebugString(value);
    }
}

std::string readText(const engine::Value& value, const std::string& fallback) {
    if (value.isNull()) {
        return fallback;
    }
    return textForm(value);
}

std::optional<std::string> readOptionalText(const engine::Value& value, const std::string& field) {
    if (value.isNull()) {
        return std::nullopt;
    }
    if (!value.isString()) {
        throw RecordFormatError(field, "not a text");
    }
    return value.asString();
}

std::int64_t readIntegerPart(const engine::Value& value, std::int64_t fallback,
                             const std::string& field) {
    // Integers come back unchanged; texts, booleans and null give the fallback, so "4" reads as
    // the default, not 4.
    if (value.isInt()) {
        return value.asInt();
    }
    if (!value.isDouble()) {
        return fallback;
    }
    double d = value.asDouble();
    if (!std::isfinite(d)) {
        throw RecordFormatError(field, "not a finite number");
    }
    // Truncation is toward zero: 3.9 gives 3 and -3.9 gives -3.
    double whole = std::trunc(d);
    // 2^63 is exactly representable; everything from it up does not fit.
    constexpr double kTwo63 = 9223372036854775808.0;
    if (whole >= kTwo63) {
        return std::numeric_limits<std::int64_t>::max();
    }
    // -2^63 itself fits exactly as the int64 minimum, so only values below it saturate.
    if (whole < -kTwo63) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(whole);
}

std::int64_t timestampMillis(const engine::Timestamp& stamp) {
    // A stamp of 1,700,000,000 s and 999,999,999 ns gives 1,700,000,000,999 ms, because the
    // nanosecond part is truncated, never rounded.
    return stamp.seconds * 1000 + stamp.nanoseconds / 1'000'000;
}

Instant readTime(const engine::Value& value, std::optional<Instant> fallback,
                 const std::string& field) {
    if (value.isTimestamp()) {
        const auto& stamp = value.asTimestamp();
        // Outside the instant range the product would not even fit 64 bits.
        if (stamp.seconds > kMaxInstantMillis / 1000 || stamp.seconds < -kMaxInstantMillis / 1000) {
            throw RecordFormatError(field, "time beyond the instant range");
        }
        return instantFromMillis(timestampMillis(stamp));
    }
    if (value.isInt()) {
        std::int64_t ms = value.asInt();
        if (ms > kMaxInstantMillis || ms < -kMaxInstantMillis) {
            throw RecordFormatError(field, "time beyond the instant range");
        }
        return instantFromMillis(ms);
    }
    // Texts, reals, booleans and null end up here. A real such as 1.7e12 or the text "null" does
    // not parse, so it falls back.
    if (auto parsed = parseIsoDateTime(textForm(value))) {
        return *parsed;
    }
    // With no fallback the epoch is returned, so an unreadable time reads as 0 ms.
    return fallback.value_or(instantFromMillis(0));
}

}  // namespace veltrakin::matchmaking
