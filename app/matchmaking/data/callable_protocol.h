// The callable protocol's addresses and the meaning of its replies, apart
// from any network code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/matchmaking/data/callable_exception.h"
#include "veltrakin/engine/channels/value.h"

namespace veltrakin::matchmaking {

inline constexpr const char* kCloudFunctionsDomain = "cloudfunctions.net";

// "https://<region>-<project>.cloudfunctions.net/<name>"; with the local
// back end at "h:p", "http://h:p/<project>/<region>/<name>".
std::string callableUrl(const std::string& name, const std::string& projectId,
                        const std::string& region,
                        const std::optional<std::string>& emulatorHost = std::nullopt);

// The JSON text of {"data": data}.
std::string callableRequestBody(const engine::Value& data);

// The failure a reply stands for, or none for a success: the HTTP status
// gives the code, an "error" object of the body may replace it.
std::optional<CallableException> _failureFor(int status, const std::optional<nlohmann::json>& body);

// The result of a reply (status and raw body): "result", else "data", of a
// successful reply; throws the CallableException it stands for otherwise.
engine::Value callableResultOf(int status, std::string_view body);

}  // namespace veltrakin::matchmaking
