/*
 * Names the join outcomes as the back end writes them and reads the joinMatch reply into a
 * JoinResult, where anything not recognised ends as full with no channel.
 */
#include "app/matchmaking/models/join_result.h"

#include "app/matchmaking/models/record_reading.h"

namespace veltrakin::matchmaking {

std::string_view nameOf(JoinOutcome outcome) {
    switch (outcome) {
        case JoinOutcome::channelReady:
            return "channelReady";
        case JoinOutcome::requestSent:
            return "requestSent";
        case JoinOutcome::full:
            // full breaks out of the switch so that any other enum value also gives "full".
            break;
    }
    return "full";
}

JoinResult JoinResult::fromMap(const engine::ValueMap& result) {
    JoinResult r;
    const auto& outcome = fieldOf(result, "outcome");
    // A missing or non-text outcome reads as an empty name and leaves the default full.
    const std::string name = outcome.isString() ? outcome.asString() : std::string();
    if (name == "channelReady") {
        r.outcome = JoinOutcome::channelReady;
    } else if (name == "requestSent") {
        r.outcome = JoinOutcome::requestSent;
    }
    const auto& channel = fieldOf(result, "voiceChannelId");
    // An empty channel id is treated like a missing one.
    if (channel.isString() && !channel.asString().empty()) {
        r.voiceChannelId = channel.asString();
    }
    return r;
}

}  // namespace veltrakin::matchmaking
