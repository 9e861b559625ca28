/*
 * Gives Value its key lookups and a debug printer. A lookup on a non-map or on a missing key
 * returns one shared static null Value, so callers always get a reference that outlives the call.
 * stringOr and boolOr build on that lookup and also return the fallback when the found value has
 * another type. toDebugString renders a value as JSON-like text by recursing through write.
 */
#include "veltrakin/engine/channels/value.h"

#include <sstream>

namespace veltrakin::engine {

const Value& Value::operator[](const std::string& key) const {
    // A function-local static, so the reference returned for a non-map or a missing key stays
    // valid after the call.
    static const Value kNull;
    if (!isMap()) {
        return kNull;
    }
    const auto& m = asMap();
    auto it = m.find(key);
    return it == m.end() ? kNull : it->second;
}

bool Value::contains(const std::string& key) const {
    return isMap() && asMap().count(key) > 0;
}

// Returns the fallback both for a missing key and for a non-text value, e.g. {"a": 1} with key "a"
// gives the fallback.
std::string Value::stringOr(const std::string& key, const std::string& fallback) const {
    const Value& v = (*this)[key];
    return v.isString() ? v.asString() : fallback;
}

bool Value::boolOr(const std::string& key, bool fallback) const {
    const Value& v = (*this)[key];
    return v.isBool() ? v.asBool() : fallback;
}

namespace {

void write(std::ostringstream& out, const Value& v) {
    switch (v.type()) {
        case Value::Type::null:
            out << "null";
            break;
        case Value::Type::boolean:
            out << (v.asBool() ? "true" : "false");
            break;
        case Value::Type::integer:
            out << v.asInt();
            break;
        case Value::Type::real:
            // Uses the stream's default precision of six significant digits, so 0.1234567 prints
            // as 0.123457.
            out << v.asDouble();
            break;
        case Value::Type::text:
            out << '"' << v.asString() << '"';
            break;
        case Value::Type::bytes:
            // Bytes print only their length; a three-byte value prints as <3 bytes>.
            out << "<" << v.asBytes().data.size() << " bytes>";
            break;
        case Value::Type::list: {
            out << '[';
            bool first = true;
            for (const auto& e : v.asList()) {
                // The comma goes before every element except the first, so [1,2] gets no trailing
                // comma.
                out << (first ? "" : ",");
                first = false;
                write(out, e);
            }
            out << ']';
            break;
        }
        case Value::Type::map: {
            out << '{';
            bool first = true;
            // Entries print in the map's own iteration order, each key quoted and followed by a
            // colon.
            for (const auto& [k, e] : v.asMap()) {
                out << (first ? "" : ",") << '"' << k << "\":";
                first = false;
                write(out, e);
            }
            out << '}';
            break;
        }
        case Value::Type::timestamp:
            // Prints the two raw fields, e.g. Timestamp(5,10) for 5 seconds and 10 nanoseconds.
            out << "Timestamp(" << v.asTimestamp().seconds << "," << v.asTimestamp().nanoseconds
                << ")";
            break;
    }
}

}  // namespace

std::string toDebugString(const Value& value) {
    std::ostringstream out;
    write(out, value);
    return out.str();
}

}  // namespace veltrakin::engine
