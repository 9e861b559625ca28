#pragma once

#include <optional>
#include <string>
#include <vector>

#include <google/firestore/v1/document.pb.h>
#include <nlohmann/json.hpp>

#include "clock.h"

namespace veltrakin::backend {

namespace fs = google::firestore::v1;
using Fields = google::protobuf::Map<std::string, fs::Value>;

fs::Value stringValue(const std::string& s);
fs::Value integerValue(std::int64_t i);
fs::Value boolValue(bool b);
fs::Value nullValue();
fs::Value timestampValue(Micros at);
fs::Value arrayValue(const std::vector<std::string>& texts);

// toMicros() expects a valid time stamp: one in the years 1 to 9999 (see validTimestamp).
Micros toMicros(const google::protobuf::Timestamp& t);
bool validTimestamp(const google::protobuf::Timestamp& t);
// Throws std::invalid_argument when the value, or a value inside it, is a time
// stamp out of range: what a request carries is checked before it is used.
void checkValue(const fs::Value& value);
// Milliseconds since 1970 as microseconds; nothing outside the years 1 to 9999.
std::optional<Micros> microsOfMillis(std::int64_t millis);
google::protobuf::Timestamp toTimestamp(Micros at);

// Firestore's ordering of values across types (null < booleans < numbers <
// timestamps < strings < bytes < references < geo points < arrays < maps).
int compareValues(const fs::Value& a, const fs::Value& b);
bool valuesEqual(const fs::Value& a, const fs::Value& b);

// A field path split into its segments ("a.b", "`a.b`.c" with back quotes).
std::vector<std::string> splitFieldPath(const std::string& path);
const fs::Value* fieldAt(const Fields& fields, const std::string& path);
void setFieldAt(Fields& fields, const std::string& path, const fs::Value& value);
void removeFieldAt(Fields& fields, const std::string& path);

// Plain JSON to a value: texts, numbers (integer lexemes stay integers),
// booleans, null, arrays and objects. {"__time__": ms} is a timestamp. Throws
// std::invalid_argument for an integer beyond 64 bits or a time out of range.
fs::Value jsonToValue(const nlohmann::json& json);
nlohmann::json valueToJson(const fs::Value& value);

// Small readers used by the crew functions.
std::string textField(const Fields& fields, const std::string& key);
std::int64_t integerField(const Fields& fields, const std::string& key, std::int64_t fallback);
std::vector<std::string> textListField(const Fields& fields, const std::string& key);
std::optional<Micros> timeField(const Fields& fields, const std::string& key);

}  // namespace veltrakin::backend
