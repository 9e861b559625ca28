// The values that travel on message channels: null, bool, 64-bit integer,
// double, text, bytes, list, text-keyed map and a time stamp.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace veltrakin::engine {

// Whole seconds plus a nanosecond part; equality compares both fields, and neither field is
// range-checked here.
struct Timestamp {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;
    bool operator==(const Timestamp&) const = default;
};

// Wrapping the byte vector keeps a byte buffer distinct from a list of integers among Value's
// alternatives.
struct Bytes {
    std::vector<std::uint8_t> data;
    bool operator==(const Bytes&) const = default;
};

class Value;
using ValueList = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
  public:
    // The enumerators follow the order of the alternatives in data_, which lets type() cast the
    // variant index directly; reordering only one of the two breaks every is/as query.
    enum class Type { null, boolean, integer, real, text, bytes, list, map, timestamp };

    Value() = default;
    // Both this and the default constructor leave the monostate, so the Value reports Type::null.
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    // An int is widened, so Value(1) and Value(std::int64_t{1}) compare equal and both are isInt.
    Value(int i) : data_(std::int64_t{i}) {}
    Value(std::int64_t i) : data_(i) {}
    Value(double d) : data_(d) {}
    // Without this overload a string literal would convert to bool rather than to std::string.
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(Bytes b) : data_(std::move(b)) {}
    Value(ValueList l) : data_(std::move(l)) {}
    Value(ValueMap m) : data_(std::move(m)) {}
    Value(Timestamp t) : data_(t) {}

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::null; }
    bool isBool() const { return type() == Type::boolean; }
    bool isInt() const { return type() == Type::integer; }
    bool isDouble() const { return type() == Type::real; }
    // Integer and real stay separate types, so a caller still checks which one is held before
    // choosing asInt or asDouble.
    bool isNumber() const { return isInt() || isDouble(); }
    bool isString() const { return type() == Type::text; }
    bool isBytes() const { return type() == Type::bytes; }
    bool isList() const { return type() == Type::list; }
    bool isMap() const { return type() == Type::map; }
    bool isTimestamp() const { return type() == Type::timestamp; }

    // Typed access; a wrong type throws std::bad_variant_access.
    bool asBool() const { return std::get<bool>(data_); }
    std::int64_t asInt() const { return std::get<std::int64_t>(data_); }
    double asDouble() const { return std::get<double>(data_); }
    const std::string& asString() const { return std::get<std::string>(data_); }
    const Bytes& asBytes() const { return std::get<Bytes>(data_); }
    const ValueList& asList() const { return std::get<ValueList>(data_); }
    // The mutable overloads let a list or map be edited in place and throw like the const ones on
    // a wrong type.
    ValueList& asList() { return std::get<ValueList>(data_); }
    const ValueMap& asMap() const { return std::get<ValueMap>(data_); }
    ValueMap& asMap() { return std::get<ValueMap>(data_); }
    const Timestamp& asTimestamp() const { return std::get<Timestamp>(data_); }

    // Map lookup: the entry, or null when absent or this is not a map.
    const Value& operator[](const std::string& key) const;
    bool contains(const std::string& key) const;

    // Defaults when absent or of another type.
    std::string stringOr(const std::string& key, const std::string& fallback = {}) const;
    bool boolOr(const std::string& key, bool fallback = false) const;

    // Compares the held alternative first: Value(1) and Value(1.0) differ because one is integer
    // and the other real.
    bool operator==(const Value&) const = default;

  private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Bytes, ValueList,
                 ValueMap, Timestamp>
        data_;
};

// A compact text form for diagnostics and test messages.
std::string toDebugString(const Value& value);

}  // namespace veltrakin::engine
