/*
 * Converts values between the engine's dynamic Value and Firestore's protobuf Value, recursing
 * through lists and maps. It also builds the default database's resource name and turns a service
 * Document into DocumentData. Two more helpers map a gRPC status code to a lowercase hyphenated
 * name and pick Firestore endpoint settings from an emulator variable.
 */
#include "firestore_values.h"

#include "veltrakin/firebase/app_options.h"

namespace veltrakin::firebase {

namespace fv1 = google::firestore::v1;

// Each engine type fills exactly one field of the proto's value oneof. Lists and maps call toProto
// on every element, so nested structures convert depth first.
fv1::Value toProto(const engine::Value& value) {
    fv1::Value out;
    switch (value.type()) {
        case engine::Value::Type::null:
            out.set_null_value(google::protobuf::NULL_VALUE);
            break;
        case engine::Value::Type::boolean:
            out.set_boolean_value(value.asBool());
            break;
        case engine::Value::Type::integer:
            out.set_integer_value(value.asInt());
            break;
        case engine::Value::Type::real:
            out.set_double_value(value.asDouble());
            break;
        case engine::Value::Type::text:
            out.set_string_value(value.asString());
            break;
        case engine::Value::Type::bytes: {
            const auto& data = value.asBytes().data;
            // Protobuf bytes fields are held as std::string, so the byte vector is copied into
            // one.
            out.set_bytes_value(std::string(data.begin(), data.end()));
            break;
        }
        case engine::Value::Type::list: {
            auto* array = out.mutable_array_value();
            for (const auto& item : value.asList()) {
                *array->add_values() = toProto(item);
            }
            break;
        }
        case engine::Value::Type::map: {
            auto* fields = out.mutable_map_value()->mutable_fields();
            for (const auto& [key, item] : value.asMap()) {
                (*fields)[key] = toProto(item);
            }
            break;
        }
        case engine::Value::Type::timestamp: {
            auto* ts = out.mutable_timestamp_value();
            ts->set_seconds(value.asTimestamp().seconds);
            ts->set_nanos(value.asTimestamp().nanoseconds);
            break;
        }
    }
    return out;
}

// Reference values come back as plain text and geo points as a map with "latitude" and "longitude"
// keys, so neither returns to its original kind through toProto. A null_value, or a Value with no
// field set, takes the default case and yields a default-constructed Value.
engine::Value fromProto(const fv1::Value& value) {
    switch (value.value_type_case()) {
        case fv1::Value::kBooleanValue:
            return engine::Value(value.boolean_value());
        case fv1::Value::kIntegerValue:
            // The cast selects the std::int64_t constructor of engine::Value.
            return engine::Value(static_cast<std::int64_t>(value.integer_value()));
        case fv1::Value::kDoubleValue:
            return engine::Value(value.double_value());
        case fv1::Value::kTimestampValue:
            return engine::Value(engine::Timestamp{value.timestamp_value().seconds(),
                                                   value.timestamp_value().nanos()});
        case fv1::Value::kStringValue:
            return engine::Value(value.string_value());
        case fv1::Value::kBytesValue: {
            const auto& data = value.bytes_value();
            return engine::Value(
                engine::Bytes{std::vector<std::uint8_t>(data.begin(), data.end())});
        }
        case fv1::Value::kReferenceValue:
            return engine::Value(value.reference_value());
        case fv1::Value::kGeoPointValue:
            return engine::Value(
                engine::ValueMap{{"latitude", value.geo_point_value().latitude()},
                                 {"longitude", value.geo_point_value().longitude()}});
        case fv1::Value::kArrayValue: {
            engine::ValueList list;
            for (const auto& item : value.array_value().values()) {
                list.push_back(fromProto(item));
            }
            return engine::Value(std::move(list));
        }
        case fv1::Value::kMapValue: {
            engine::ValueMap map;
            for (const auto& [key, item] : value.map_value().fields()) {
                // Protobuf map keys are unique, so emplace never meets an existing key here.
                map.emplace(key, fromProto(item));
            }
            return engine::Value(std::move(map));
        }
        default:
            return engine::Value();
    }
}

std::string databaseName(const std::string& projectId) {
    return "projects/" + projectId + "/databases/(default)";
}

DocumentData documentFrom(const fv1::Document& document) {
    DocumentData out;
    const std::string& name = document.name();
    auto at = name.find("/documents/");
    // 11 is the length of "/documents/". For example,
    // "projects/p/databases/(default)/documents/users/alice" gives the path "users/alice". A name
    // without that marker is kept whole as the path.
    out.path = at == std::string::npos ? name : name.substr(at + 11);
    auto slash = out.path.rfind('/');
    // The id is the last path segment, "alice" in the example above, or the whole path when it has
    // no slash.
    out.id = slash == std::string::npos ? out.path : out.path.substr(slash + 1);
    for (const auto& [key, item] : document.fields()) {
        out.fields.emplace(key, fromProto(item));
    }
    // When the document has no update_time, the protobuf defaults give zero seconds and zero
    // nanos.
    out.updateTime = {document.update_time().seconds(), document.update_time().nanos()};
    return out;
}

std::string canonicalCode(int code) {
    // The array is indexed by gRPC's numeric status code, 0 ("ok") through 16 ("unauthenticated"),
    // in that order.
    static const char* names[] = {"ok",
                                  "cancelled",
                                  "unknown",
                                  "invalid-argument",
                                  "deadline-exceeded",
                                  "not-found",
                                  "already-exists",
                                  "permission-denied",
                                  "resource-exhausted",
                                  "failed-precondition",
                                  "aborted",
                                  "out-of-range",
                                  "unimplemented",
                                  "internal",
                                  "unavailable",
                                  "data-loss",
                                  "unauthenticated"};
    // Codes outside the table, such as -1 or 17, fall back to "unknown" instead of reading past
    // the array.
    if (code < 0 || code > 16) {
        return "unknown";
    }
    return names[code];
}

FirestoreSettings FirestoreSettings::fromEnvironment() {
    // When emulatorHost yields a value, that host is used with the second setting false. Otherwise
    // the public endpoint on port 443 is used with it true.
    if (auto host = emulatorHost("FIRESTORE_EMULATOR_HOST")) {
        return {*host, false, {}};
    }
    return {"firestore.googleapis.com:443", true, {}};
}

}  // namespace veltrakin::firebase
