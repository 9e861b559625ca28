#pragma once

#include <optional>
#include <string>

#include "accounts.h"
#include "query_eval.h"

namespace veltrakin::backend {

// Who is asking: a player with a checked ID token, nobody, or the owner
// (the emulators' "Bearer owner" that bypasses the rules, for test set-up).
struct Caller {
    std::optional<VerifiedToken> token;
    bool owner = false;
    const std::string* uid() const { return token ? &token->uid : nullptr; }
};

// The back end's security rules. Signed-out callers may only read recruiting
// beacons; a player may read their own sessions and the requests addressed to
// them, close their own beacon and file their own report. Everything else is
// refused.
bool mayQuery(const Caller& caller, const QueryTarget& target);
bool mayReadDocument(const Caller& caller, const std::string& path, const fs::Document* doc);
// `before`/`after` are the document around the write (none: absent); a report
// must carry the request time in "at".
bool mayWrite(const Caller& caller, const std::string& path, const fs::Document* before,
              const fs::Document* after, Micros requestTime, bool parentListingExists);

}  // namespace veltrakin::backend
