/*
 * Converts and orders Firestore values. It checks time stamp ranges, converts between Micros and
 * Timestamp, builds single values, and defines a total order in which compareValues ranks by type
 * first and then by content. valuesEqual is built on that order, so an integer and a real with the
 * same value are equal. Field paths with backtick quoting are parsed to read, set or remove nested
 * map fields. Times appear in JSON as {"__time__": milliseconds}, and jsonToValue reads that form
 * back. The typed field readers fall back on empty text, a default or nullopt.
 */
#include "values.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace veltrakin::backend {

namespace {

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z, the range Firestore serves.
constexpr std::int64_t kMinSeconds = -62'135'596'800;
constexpr std::int64_t kMaxSeconds = 253'402'300'799;
// The millisecond bounds span the same range; the top one ends at the last millisecond of the last
// second, 253,402,300,799,999.
constexpr std::int64_t kMinMillis = kMinSeconds * 1000;
constexpr std::int64_t kMaxMillis = kMaxSeconds * 1000 + 999;

}  // namespace

// Nanos must be non-negative and below one second. This is the protobuf Timestamp form, in which
// times before 1970 carry negative seconds and positive nanos.
bool validTimestamp(const google::protobuf::Timestamp& t) {
    return t.seconds() >= kMinSeconds && t.seconds() <= kMaxSeconds && t.nanos() >= 0 &&
           t.nanos() <= 999'999'999;
}

// Only a time stamp can fail. Arrays and maps are walked recursively, so a bad time stamp at any
// depth throws, and every other type passes.
void checkValue(const fs::Value& value) {
    switch (value.value_type_case()) {
        case fs::Value::kTimestampValue:
            if (!validTimestamp(value.timestamp_value())) {
                throw std::invalid_argument("A time stamp is out of range.");
            }
            return;
        case fs::Value::kArrayValue:
            for (const auto& item : value.array_value().values()) {
                checkValue(item);
            }
            return;
        case fs::Value::kMapValue:
            for (const auto& [key, item] : value.map_value().fields()) {
                checkValue(item);
            }
            return;
        default:
            return;
    }
}

// The range check also keeps millis × 1000 far from int64 overflow: the largest accepted value
// gives about 2.5×10^17 microseconds.
std::optional<Micros> microsOfMillis(std::int64_t millis) {
    if (millis < kMinMillis || millis > kMaxMillis) {
        return std::nullopt;
    }
    return millis * 1000;
}

fs::Value stringValue(const std::string& s) {
    fs::Value v;
    v.set_string_value(s);
    return v;
}

fs::Value integerValue(std::int64_t i) {
    fs::Value v;
    v.set_integer_value(i);
    return v;
}

fs::Value boolValue(bool b) {
    fs::Value v;
    v.set_boolean_value(b);
    return v;
}

fs::Value nullValue() {
    fs::Value v;
    v.set_null_value(google::protobuf::NULL_VALUE);
    return v;
}

fs::Value timestampValue(Micros at) {
    fs::Value v;
    *v.mutable_timestamp_value() = toTimestamp(at);
    return v;
}

fs::Value arrayValue(const std::vector<std::string>& texts) {
    fs::Value v;
    auto* array = v.mutable_array_value();
    for (const auto& t : texts) {
        *array->add_values() = stringValue(t);
    }
    return v;
}

// Sub-microsecond nanos are truncated: 1 second and 1,999 nanos give 1,000,001 microseconds.
Micros toMicros(const google::protobuf::Timestamp& t) {
    return t.seconds() * 1'000'000 + t.nanos() / 1000;
}

google::protobuf::Timestamp toTimestamp(Micros at) {
    google::protobuf::Timestamp t;
    std::int64_t seconds = at / 1'000'000;
    std::int64_t micros = at % 1'000'000;
    // This turns truncating division into floor division so that nanos stays in 0 to 999,999,999.
    // For at = −1, micros −1 becomes 999,999 with seconds −1, giving nanos 999,999,000.
    if (micros < 0) {
        micros += 1'000'000;
        seconds -= 1;
    }
    t.set_seconds(seconds);
    t.set_nanos(static_cast<int>(micros * 1000));
    return t;
}

namespace {

// Integers and reals share rank 2 so they compare by numeric value; an unset value ranks last.
int typeOrder(const fs::Value& v) {
    switch (v.value_type_case()) {
        case fs::Value::kNullValue:
            return 0;
        case fs::Value::kBooleanValue:
            return 1;
        case fs::Value::kIntegerValue:
        case fs::Value::kDoubleValue:
            return 2;
        case fs::Value::kTimestampValue:
            return 3;
        case fs::Value::kStringValue:
            return 4;
        case fs::Value::kBytesValue:
            return 5;
        case fs::Value::kReferenceValue:
            return 6;
        case fs::Value::kGeoPointValue:
            return 7;
        case fs::Value::kArrayValue:
            return 8;
        case fs::Value::kMapValue:
            return 9;
        default:
            return 10;
    }
}

// Gives −1, 0 or 1 from operator< alone. With a NaN both tests fail and it returns 0, which is why
// the number comparisons below handle NaN before calling it.
template <typename T>
int cmp(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// An integer against a real by their exact values: no integer is rounded to
// a real (past 2^53 neighbouring integers would meet).
int compareIntegerWithReal(std::int64_t i, double d) {
    // NaN sorts before every other number.
    if (std::isnan(d)) {
        return 1;
    }
    // [-2^63, 2^63), where a real's whole part converts exactly.
    if (d < -9223372036854775808.0) {
        return 1;
    }
    // Any real at or above 2^63 exceeds every int64, just as any real below −2^63 lies under every
    // int64.
    if (d >= 9223372036854775808.0) {
        return -1;
    }
    // Inside the range the whole part converts exactly, so the whole parts decide first and the
    // fraction breaks a tie. For i = 3 and d = 3.5, whole is 3 and cmp(0.0, 0.5) = −1, so 3 < 3.5.
    // For i = −3 and d = −3.5, the fraction is −0.5, so −3 > −3.5.
    const double whole = std::trunc(d);
    if (int c = cmp(i, static_cast<std::int64_t>(whole))) {
        return c;
    }
    return cmp(0.0, d - whole);
}

int compareNumbers(const fs::Value& a, const fs::Value& b) {
    if (a.has_integer_value() && b.has_integer_value()) {
        return cmp(a.integer_value(), b.integer_value());
    }
    if (a.has_integer_value()) {
        return compareIntegerWithReal(a.integer_value(), b.double_value());
    }
    // The helper always takes the integer first, so the result is negated when the integer is on
    // the right.
    if (b.has_integer_value()) {
        return -compareIntegerWithReal(b.integer_value(), a.double_value());
    }
    const double x = a.double_value();
    const double y = b.double_value();
    // Two NaNs are equal and a NaN is below every other real, matching compareIntegerWithReal.
    if (std::isnan(x) || std::isnan(y)) {
        return std::isnan(x) && std::isnan(y) ? 0 : (std::isnan(x) ? -1 : 1);
    }
    return cmp(x, y);
}

}  // namespace

// Different ranks decide alone, so any boolean < any integer < any string. Within a rank, the
// cases below compare by content.
int compareValues(const fs::Value& a, const fs::Value& b) {
    int ta = typeOrder(a);
    int tb = typeOrder(b);
    if (ta != tb) {
        return cmp(ta, tb);
    }
    switch (a.value_type_case()) {
        case fs::Value::kNullValue:
            return 0;
        case fs::Value::kBooleanValue:
            return cmp(a.boolean_value(), b.boolean_value());
        case fs::Value::kIntegerValue:
        case fs::Value::kDoubleValue:
            return compareNumbers(a, b);
        case fs::Value::kTimestampValue: {
            const auto& x = a.timestamp_value();
            const auto& y = b.timestamp_value();
            // Seconds decide first and nanos only on a tie. Because nanos are always positive,
            // this is chronological for times before 1970 too.
            int c = cmp(x.seconds(), y.seconds());
            return c ? c : cmp(x.nanos(), y.nanos());
        }
        case fs::Value::kStringValue:
            return cmp(a.string_value(), b.string_value());
        case fs::Value::kBytesValue:
            return cmp(a.bytes_value(), b.bytes_value());
        case fs::Value::kReferenceValue:
            return cmp(a.reference_value(), b.reference_value());
        case fs::Value::kGeoPointValue: {
            int c = cmp(a.geo_point_value().latitude(), b.geo_point_value().latitude());
            return c ? c : cmp(a.geo_point_value().longitude(), b.geo_point_value().longitude());
        }
        case fs::Value::kArrayValue: {
            // Arrays compare element by element. If one is a prefix of the other, the shorter
            // sorts first: [1] < [1, 0] < [2].
            const auto& x = a.array_value().values();
            const auto& y = b.array_value().values();
            for (int i = 0; i < x.size() && i < y.size(); ++i) {
                if (int c = compareValues(x[i], y[i])) {
                    return c;
                }
            }
            return cmp(x.size(), y.size());
        }
        case fs::Value::kMapValue: {
            // Protobuf maps have no defined iteration order, so both are copied into std::map to
            // walk the keys sorted. Keys compare before values, and when all shared pairs match,
            // the map with fewer keys sorts first.
            std::map<std::string, const fs::Value*> x, y;
            for (const auto& [k, v] : a.map_value().fields()) {
                x[k] = &v;
            }
            for (const auto& [k, v] : b.map_value().fields()) {
                y[k] = &v;
            }
            auto i = x.begin();
            auto j = y.begin();
            for (; i != x.end() && j != y.end(); ++i, ++j) {
                if (int c = cmp(i->first, j->first)) {
                    return c;
                }
                if (int c = compareValues(*i->second, *j->second)) {
                    return c;
                }
            }
            return cmp(x.size(), y.size());
        }
        // Two unset values, both rank 10, compare equal.
        default:
            return 0;
    }
}

bool valuesEqual(const fs::Value& a, const fs::Value& b) {
    // A NaN real equals only another NaN real. Every other pair is equal when its ranks and
    // compareValues agree, so integer 1 equals real 1.0.
    if (a.has_double_value() && std::isnan(a.double_value())) {
        return b.has_double_value() && std::isnan(b.double_value());
    }
    return typeOrder(a) == typeOrder(b) && compareValues(a, b) == 0;
}

// Dots split segments except inside backticks, where a backslash takes the next character
// literally. "a.`b.c`" gives ["a", "b.c"] and "`x\`y`" gives ["x`y"]. An empty segment, as in "",
// "a..b" or "a.", throws std::invalid_argument.
std::vector<std::string> splitFieldPath(const std::string& path) {
    std::vector<std::string> segments;
    std::string current;
    bool quoted = false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (quoted) {
            if (c == '\\' && i + 1 < path.size()) {
                current += path[++i];
            } else if (c == '`') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == '`') {
            quoted = true;
        } else if (c == '.') {
            segments.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    segments.push_back(current);
    for (const auto& s : segments) {
        if (s.empty()) {
            throw std::invalid_argument("Invalid field path: " + path);
        }
    }
    return segments;
}

const fs::Value* fieldAt(const Fields& fields, const std::string& path) {
    const Fields* level = &fields;
    const fs::Value* found = nullptr;
    // Each segment after the first descends into the previous value's map. If that value is not a
    // map, level becomes null and the lookup yields nullptr. An invalid path throws from
    // splitFieldPath.
    for (const auto& segment : splitFieldPath(path)) {
        if (!level) {
            return nullptr;
        }
        auto it = level->find(segment);
        if (it == level->end()) {
            return nullptr;
        }
        found = &it->second;
        level = found->has_map_value() ? &found->map_value().fields() : nullptr;
    }
    return found;
}

void setFieldAt(Fields& fields, const std::string& path, const fs::Value& value) {
    auto segments = splitFieldPath(path);
    Fields* level = &fields;
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        // operator[] creates missing segments. A non-map value in the way is replaced by an empty
        // map, because switching the oneof drops the old value, so setting "a.b" when "a" is 5
        // leaves a = {b: value}.
        fs::Value& next = (*level)[segments[i]];
        if (!next.has_map_value()) {
            next.mutable_map_value();
        }
        level = next.mutable_map_value()->mutable_fields();
    }
    (*level)[segments.back()] = value;
}

void removeFieldAt(Fields& fields, const std::string& path) {
    auto segments = splitFieldPath(path);
    Fields* level = &fields;
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        auto it = level->find(segments[i]);
        // A missing or non-map segment on the way means the field cannot exist, so removal does
        // nothing; erasing an absent last key does nothing as well.
        if (it == level->end() || !it->second.has_map_value()) {
            return;
        }
        level = it->second.mutable_map_value()->mutable_fields();
    }
    level->erase(segments.back());
}

namespace {

// {"__time__": ms}: whole milliseconds within the years 1 to 9999.
Micros timeOfMillis(const nlohmann::json& ms) {
    std::optional<Micros> at;
    // Non-negative JSON integers arrive as unsigned and are bounded as uint64 before the signed
    // cast. Reals must be finite and whole, so 1500.0 becomes 1,500,000 microseconds while 1500.5
    // is rejected.
    if (ms.is_number_integer() && !ms.is_number_unsigned()) {
        at = microsOfMillis(ms.get<std::int64_t>());
    } else if (ms.is_number_unsigned()) {
        if (ms.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMaxMillis)) {
            at = microsOfMillis(static_cast<std::int64_t>(ms.get<std::uint64_t>()));
        }
    } else if (double d = ms.get<double>(); std::isfinite(d) && d == std::trunc(d) &&
                                            d >= static_cast<double>(kMinMillis) &&
                                            d <= static_cast<double>(kMaxMillis)) {
        at = microsOfMillis(static_cast<std::int64_t>(d));
    }
    if (!at) {
        throw std::invalid_argument(
            "\"__time__\" must be whole milliseconds within the years 1 to "
            "9999: " +
            ms.dump());
    }
    return *at;
}

}  // namespace

fs::Value jsonToValue(const nlohmann::json& json) {
    fs::Value v;
    switch (json.type()) {
        case nlohmann::json::value_t::null:
            return nullValue();
        case nlohmann::json::value_t::boolean:
            v.set_boolean_value(json.get<bool>());
            return v;
        case nlohmann::json::value_t::number_integer:
            v.set_integer_value(json.get<std::int64_t>());
            return v;
        case nlohmann::json::value_t::number_unsigned:
            // Unsigned values above 2^63−1 would wrap in the signed read, so they are rejected.
            if (json.get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                throw std::invalid_argument("An integer does not fit in 64 bits: " + json.dump());
            }
            v.set_integer_value(json.get<std::int64_t>());
            return v;
        case nlohmann::json::value_t::number_float:
            v.set_double_value(json.get<double>());
            return v;
        case nlohmann::json::value_t::string:
            v.set_string_value(json.get<std::string>());
            return v;
        case nlohmann::json::value_t::array:
            // Calling the mutable accessor first keeps an empty JSON array an array value rather
            // than an unset one; the same holds for an empty object below.
            v.mutable_array_value();
            for (const auto& item : json) {
                *v.mutable_array_value()->add_values() = jsonToValue(item);
            }
            return v;
        case nlohmann::json::value_t::object:
            // Only an object whose single key is "__time__" and whose value is a number becomes a
            // time stamp. {"__time__": "x"}, or one with extra keys, stays a plain map.
            if (json.size() == 1 && json.contains("__time__") && json["__time__"].is_number()) {
                return timestampValue(timeOfMillis(json["__time__"]));
            }
            v.mutable_map_value();
            for (const auto& [key, item] : json.items()) {
                (*v.mutable_map_value()->mutable_fields())[key] = jsonToValue(item);
            }
            return v;
        // Remaining JSON kinds, such as binary or discarded, become null.
        default:
            return nullValue();
    }
}

nlohmann::json valueToJson(const fs::Value& value) {
    switch (value.value_type_case()) {
        case fs::Value::kBooleanValue:
            return value.boolean_value();
        case fs::Value::kIntegerValue:
            return value.integer_value();
        case fs::Value::kDoubleValue:
            return value.double_value();
        case fs::Value::kTimestampValue:
            // Integer division by 1000 drops any sub-millisecond part and gives the form
            // jsonToValue reads back as a time stamp.
            return {{"__time__", toMicros(value.timestamp_value()) / 1000}};
        case fs::Value::kStringValue:
            return value.string_value();
        case fs::Value::kReferenceValue:
            return value.reference_value();
        case fs::Value::kArrayValue: {
            auto out = nlohmann::json::array();
            for (const auto& item : value.array_value().values()) {
                out.push_back(valueToJson(item));
            }
            return out;
        }
        case fs::Value::kMapValue: {
            auto out = nlohmann::json::object();
            for (const auto& [k, v] : value.map_value().fields()) {
                out[k] = valueToJson(v);
            }
            return out;
        }
        // Null, bytes and geo points all become JSON null.
        default:
            return nullptr;
    }
}

std::string textField(const Fields& fields, const std::string& key) {
    auto it = fields.find(key);
    // A missing key or a non-string value yields empty text.
    return it != fields.end() && it->second.has_string_value() ? it->second.string_value() : "";
}

std::int64_t integerField(const Fields& fields, const std::string& key, std::int64_t fallback) {
    auto it = fields.find(key);
    if (it == fields.end()) {
        return fallback;
    }
    if (it->second.has_integer_value()) {
        return it->second.integer_value();
    }
    // Only reals inside the 64-bit range convert; 2^63 itself is already outside.
    if (double d = it->second.double_value();
        it->second.has_double_value() && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
        // The cast truncates toward zero, so 2.9 gives 2 and −2.9 gives −2. A NaN fails both range
        // tests and, like any other type, gets the fallback.
        return static_cast<std::int64_t>(d);
    }
    return fallback;
}

std::vector<std::string> textListField(const Fields& fields, const std::string& key) {
    std::vector<std::string> out;
    auto it = fields.find(key);
    if (it != fields.end() && it->second.has_array_value()) {
        for (const auto& v : it->second.array_value().values()) {
            // Non-string items are skipped, so ["a", 1, "b"] yields ["a", "b"]; a missing or
            // non-array field yields an empty list.
            if (v.has_string_value()) {
                out.push_back(v.string_value());
            }
        }
    }
    return out;
}

std::optional<Micros> timeField(const Fields& fields, const std::string& key) {
    auto it = fields.find(key);
    if (it == fields.end()) {
        return std::nullopt;
    }
    // A time stamp converts directly. An integer is read as milliseconds and gives nullopt outside
    // the years 1 to 9999. Any other type gives nullopt.
    if (it->second.has_timestamp_value()) {
        return toMicros(it->second.timestamp_value());
    }
    if (it->second.has_integer_value()) {
        return microsOfMillis(it->second.integer_value());
    }
    return std::nullopt;
}

}  // namespace veltrakin::backend
