#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "accounts.h"
#include "document_store.h"
#include "link_registry.h"
#include "security_rules.h"

namespace veltrakin::backend {

// The failure of a callable: a canonical status name ("NOT_FOUND", …) and a message.
struct CallableError {
    std::string status;
    std::string message;
};

// The crew's callable functions and the back end's own upkeep of the
// documents (expiry, keeping each session's "listingStatus" with its beacon).
class CrewFunctions {
  public:
    CrewFunctions(DocumentStore& store, AccountStore& accounts, LinkRegistry& links, Clock& clock)
        : store_(store), accounts_(accounts), links_(links), clock_(clock) {}

    bool has(const std::string& name) const;
    // Throws CallableError.
    nlohmann::json call(const std::string& name, const Caller& caller, const nlohmann::json& data);

    // Closes recruiting beacons past "expiresAt", then brings every session's
    // "listingStatus" and its beacon's pending requests in step. Returns the
    // number of documents written.
    int upkeep();

    // Creates a beacon with its session (seed data uses this too).
    std::string createListing(DocumentStore::Txn& txn, const std::string& posterUid,
                              const nlohmann::json& data, Micros createdAt,
                              const std::string& fixedId = "");
    // Seats a member in a session as a join does; false when it is full.
    bool seatMember(DocumentStore::Txn& txn, const std::string& matchId, const std::string& uid);

  private:
    // Whether upkeep() would write anything, read beside the listeners.
    bool upkeepDue() const;
    nlohmann::json createListingCall(const Caller& caller, const nlohmann::json& data);
    nlohmann::json joinMatch(const Caller& caller, const nlohmann::json& data);
    nlohmann::json decideRequest(const Caller& caller, const nlohmann::json& data, bool approve);
    nlohmann::json leaveMatch(const Caller& caller, const nlohmann::json& data);
    nlohmann::json freeAbsentSeats(const Caller& caller, const nlohmann::json& data);
    nlohmann::json relistMatch(const Caller& caller, const nlohmann::json& data);
    nlohmann::json beginDiscordLink(const Caller& caller, const nlohmann::json& data);
    nlohmann::json deleteAccount(const Caller& caller);

    DocumentStore& store_;
    AccountStore& accounts_;
    LinkRegistry& links_;
    Clock& clock_;
};

}  // namespace veltrakin::backend
