/*
 * Builds callable addresses and request bodies, and reads replies into results or failures.
 * callableResultOf parses the body within bounds, then asks _failureFor whether the status and any
 * "error" object mean a failure, and throws that exception if so. Otherwise it takes "result", or
 * else "data", from the reply object. The HTTP status gives a default code; a recognised status
 * name in the body replaces it, and a "message" string replaces the text.
 */
#include "app/matchmaking/data/callable_protocol.h"

#include <algorithm>
#include <array>

#include "veltrakin/engine/channels/json_value.h"

namespace veltrakin::matchmaking {
namespace {

// Any 2xx status gives "ok", which is success unless the body names an error status. A status not
// listed here, such as 418, gives "unknown".
std::string codeForStatus(int status) {
    if (status >= 200 && status <= 299) {
        return "ok";
    }
    switch (status) {
        case 400:
            return "invalid-argument";
        case 401:
            return "unauthenticated";
        case 403:
            return "permission-denied";
        case 404:
            return "not-found";
        case 409:
            return "aborted";
        case 429:
            return "resource-exhausted";
        case 499:
            return "cancelled";
        case 500:
            return "internal";
        case 501:
            return "unimplemented";
        case 503:
            return "unavailable";
        case 504:
            return "deadline-exceeded";
        default:
            return "unknown";
    }
}

// The canonical status names. A body naming any other status is read as "internal", whatever the
// HTTP status was.
constexpr std::array<std::string_view, 17> kStatusNames = {
    "OK",        "CANCELLED",      "UNKNOWN",           "INVALID_ARGUMENT",   "DEADLINE_EXCEEDED",
    "NOT_FOUND", "ALREADY_EXISTS", "PERMISSION_DENIED", "RESOURCE_EXHAUSTED", "FAILED_PRECONDITION",
    "ABORTED",   "OUT_OF_RANGE",   "UNIMPLEMENTED",     "INTERNAL",           "UNAVAILABLE",
    "DATA_LOSS", "UNAUTHENTICATED"};

// Lower-cases each letter by offset and turns '_' into '-', so "DEADLINE_EXCEEDED" becomes
// "deadline-exceeded". It is only given names found in kStatusNames, which contain nothing but
// capitals and underscores.
std::string codeForStatusName(const std::string& name) {
    std::string code;
    for (char c : name) {
        code += c == '_' ? '-' : static_cast<char>(c - 'A' + 'a');
    }
    return code;
}

}  // namespace

std::string callableUrl(const std::string& name, const std::string& projectId,
                        const std::string& region, const std::optional<std::string>& emulatorHost) {
    if (emulatorHost) {
        return "http://" + *emulatorHost + "/" + projectId + "/" + region + "/" + name;
    }
    return "https://" + region + "-" + projectId + "." + kCloudFunctionsDomain + "/" + name;
}

std::string callableRequestBody(const engine::Value& data) {
    nlohmann::json body = nlohmann::json::object();
    body["data"] = engine::jsonFromValue(data);
    // Writes compact output (indent -1). Invalid UTF-8 inside strings is replaced rather than
    // making dump throw.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<CallableException> _failureFor(int status,
                                             const std::optional<nlohmann::json>& body) {
    std::string code = codeForStatus(status);
    std::string message = code;
    if (body && body->is_object()) {
        auto error = body->find("error");
        if (error != body->end() && error->is_object()) {
            auto statusName = error->find("status");
            if (statusName != error->end() && statusName->is_string()) {
                const auto& name = statusName->get_ref<const std::string&>();
                if (std::find(kStatusNames.begin(), kStatusNames.end(), name) ==
                    kStatusNames.end()) {
                    // An unknown status name sets both code and message to "internal", and any
                    // "message" field is not read.
                    return CallableException("internal", "internal");
                }
                code = codeForStatusName(name);
                // The status name becomes the message unless a "message" string comes after it.
                message = name;
            }
            auto text = error->find("message");
            if (text != error->end() && text->is_string()) {
                message = text->get<std::string>();
            }
        }
    }
    // Success is decided only after the body is read. A 2xx reply with an error status name fails,
    // and a non-2xx reply whose body says "OK" succeeds.
    if (code == "ok") {
        return std::nullopt;
    }
    return CallableException(code, message);
}

engine::Value callableResultOf(int status, std::string_view body) {
    // Malformed UTF-8, malformed JSON and nesting too deep alike leave no
    // decoded reply.
    const std::optional<nlohmann::json> decoded = engine::parseBoundedJson(body);
    // Failures are checked before the payload. A body that could not be parsed still yields a
    // failure coded from the HTTP status.
    if (auto failure = _failureFor(status, decoded)) {
        throw *failure;
    }
    // "result" wins over "data" when both are present. A successful reply with neither key, or one
    // that is not a JSON object, throws "internal".
    if (decoded && decoded->is_object()) {
        if (auto result = decoded->find("result"); result != decoded->end()) {
            return engine::valueFromJson(*result);
        }
        if (auto data = decoded->find("data"); data != decoded->end()) {
            return engine::valueFromJson(*data);
        }
    }
    throw CallableException("internal", "Response is missing data field.");
}

}  // namespace veltrakin::matchmaking
