// The reply of "joinMatch".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "veltrakin/engine/channels/value.h"

namespace veltrakin::matchmaking {

enum class JoinOutcome { channelReady, requestSent, full };

std::string_view nameOf(JoinOutcome outcome);

struct JoinResult {
    JoinOutcome outcome = JoinOutcome::full;
    std::optional<std::string> voiceChannelId;

    // Reads the callable's result object: "outcome" "channelReady" or
    // "requestSent" gives that outcome, anything else full; "voiceChannelId"
    // only when it is a non-empty text.
    static JoinResult fromMap(const engine::ValueMap& result);

    bool operator==(const JoinResult&) const = default;
};

}  // namespace veltrakin::matchmaking
