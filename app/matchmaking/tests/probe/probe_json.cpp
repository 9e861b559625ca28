/*
 * Converts the matchmaking records, the state and any thrown failure into nlohmann JSON values for
 * the crew-probe, and reads its command arguments back out of JSON objects. Each record type has
 * its own toJson overload, and stateJson nests them (lists go through the vector template in the
 * header), so one state notification carries the user, listings, matches and requests together.
 * failureJson rethrows the captured exception to sort it by type into one flat object.
 * newListingFrom and filterFrom work the other way: they fill absent fields with defaults and
 * treat a missing key and a null key alike.
 */
#include "app/matchmaking/tests/probe/probe_json.h"

#include <stdexcept>

#include "app/firebase/firebase_exception.h"
#include "app/matchmaking/auth/auth_failures.h"
#include "app/matchmaking/data/callable_exception.h"
#include "app/matchmaking/state_error.h"
#include "veltrakin/engine/async/error_route.h"

namespace veltrakin::matchmaking::probe {
namespace {

// An empty optional becomes JSON null rather than a missing key, so every record object always has
// the same keys.
nlohmann::json optionalText(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

// A key that is absent and one that is null both read as unset; any other non-string value throws
// from get<std::string>.
std::optional<std::string> optionalTextOf(const nlohmann::json& object, const char* key) {
    if (!object.contains(key) || object[key].is_null()) {
        return std::nullopt;
    }
    return object[key].get<std::string>();
}

// Compares the name against nameOf for each of the four types, so it accepts exactly the spellings
// toJson writes; for example "medical" gives back BeaconType::medical.
BeaconType beaconTypeOf(const std::string& name) {
    for (BeaconType type :
         {BeaconType::activity, BeaconType::combat, BeaconType::medical, BeaconType::transport}) {
        if (nameOf(type) == name) {
            return type;
        }
    }
    // An unknown name throws instead of falling back to a default, so a mistyped command argument
    // fails loudly.
    throw std::invalid_argument("unknown beaconType \"" + name + "\"");
}

}  // namespace

// Besides the stored fields, the object carries urgency(), computed at the moment of conversion;
// times are written as millisOf values.
nlohmann::json toJson(const Listing& l) {
    return {{"id", l.id},
            {"posterUid", l.posterUid},
            {"activity", l.activity},
            {"role", l.role},
            {"language", l.language},
            {"beaconType", nameOf(l.beaconType)},
            {"reward", optionalText(l.reward)},
            {"headcount", l.headcount},
            {"system", optionalText(l.system)},
            {"note", l.note},
            {"status", nameOf(l.status)},
            {"createdAt", millisOf(l.createdAt)},
            {"expiresAt", millisOf(l.expiresAt)},
            {"requiresApproval", l.requiresApproval},
            {"urgency", l.urgency()}};
}

nlohmann::json toJson(const Match& m) {
    return {{"id", m.id},
            {"listingId", m.listingId},
            {"posterUid", m.posterUid},
            {"memberUids", m.memberUids},
            {"voiceChannelId", m.voiceChannelId},
            {"status", m.status},
            {"headcount", m.headcount},
            {"listingStatus", optionalText(m.listingStatus)},
            {"hasFreeSeat", m.hasFreeSeat()},
            {"inSession", m.isInSession()}};
}

nlohmann::json toJson(const MatchRequest& r) {
    return {{"id", r.id},
            {"listingId", r.listingId},
            {"requesterUid", r.requesterUid},
            {"requesterUsername", r.requesterUsername},
            {"status", nameOf(r.status)}};
}

nlohmann::json toJson(const JoinResult& r) {
    return {{"outcome", nameOf(r.outcome)}, {"voiceChannelId", optionalText(r.voiceChannelId)}};
}

// A null pointer becomes JSON null, so a state with nobody signed in shows "user": null.
nlohmann::json toJson(const AuthUserPtr& user) {
    if (!user) {
        return nullptr;
    }
    return {{"uid", user->uid},
            {"discordId", user->discordId},
            {"discordUsername", user->discordUsername},
            {"hasDiscord", user->hasDiscord()}};
}

nlohmann::json toJson(const ListingFilter& f) {
    return {{"activity", optionalText(f.activity)},
            {"language", optionalText(f.language)},
            {"query", optionalText(f.query)}};
}

// "listingsError" is null unless the state holds an error, and then it is describeError's text.
nlohmann::json stateJson(const MatchmakingState& state) {
    return {{"event", "state"},
            {"user", toJson(state.user())},
            {"authResolved", state.authResolved()},
            {"listingsLoaded", state.listingsLoaded()},
            {"listingsError", state.listingsError()
                                  ? nlohmann::json(engine::describeError(state.listingsError()))
                                  : nlohmann::json(nullptr)},
            {"listings", toJson(state.listings())},
            {"myMatches", toJson(state.myMatches())},
            {"requestsForMe", toJson(state.requestsForMe())},
            {"activeBeaconCount", state.activeBeaconCount()}};
}

// Rethrowing the exception_ptr lets ordinary catch clauses pick the type, and the first clause
// that matches wins.
nlohmann::json failureJson(const std::string& op, std::exception_ptr error) {
    std::string code, message, type;
    try {
        std::rethrow_exception(error);
    } catch (const AuthFailedException& e) {
        // An auth failure is given only as a code, so that code also serves as the message.
        code = message = e.code();
        type = "AuthFailedException";
    } catch (const AuthCancelledException& e) {
        message = e.what();
        type = "AuthCancelledException";
    } catch (const CallableException& e) {
        code = e.code();
        message = e.message();
        type = "CallableException";
    } catch (const app::firebase::FirebaseException& e) {
        code = e.code();
        message = e.message();
        type = "FirebaseException";
    } catch (const StateError& e) {
        message = e.what();
        type = "StateError";
    } catch (const std::exception& e) {
        message = e.what();
        type = "exception";
    } catch (...) {
        message = "unknown error";
        type = "unknown";
    }
    // "error" prefers the code and falls back to the message, so failures without a code still
    // give a non-empty error; for example, a CallableException with code "unauthenticated" gives
    // "error": "unauthenticated".
    return {
        {"op", op}, {"error", code.empty() ? message : code}, {"message", message}, {"type", type}};
}

// Every field is optional. Missing ones default to empty text, beaconType "activity", headcount 2,
// ttl 3 * 3600 = 10800 seconds and no approval; so
// {"activity":"cargo","language":"fr","headcount":3} gives headcount 3 and ttl 10800 seconds.
NewListing newListingFrom(const nlohmann::json& o) {
    NewListing l;
    l.activity = o.value("activity", "");
    l.role = o.value("role", "");
    l.language = o.value("language", "");
    l.beaconType = beaconTypeOf(o.value("beaconType", "activity"));
    l.reward = optionalTextOf(o, "reward");
    l.headcount = o.value("headcount", std::int64_t{2});
    l.system = optionalTextOf(o, "system");
    l.note = o.value("note", "");
    l.ttl = std::chrono::seconds(o.value("ttl", std::int64_t{3 * 3600}));
    l.requiresApproval = o.value("requiresApproval", false);
    return l;
}

ListingFilter filterFrom(const nlohmann::json& o) {
    return {optionalTextOf(o, "activity"), optionalTextOf(o, "language"),
            optionalTextOf(o, "query")};
}

}  // namespace veltrakin::matchmaking::probe
