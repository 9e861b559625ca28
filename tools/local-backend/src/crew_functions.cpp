/*
 * Implements the named callable functions of a crew-finding service on top of a document store,
 * plus a periodic upkeep pass. A beacon is a listing and a session ("matches" document) stored
 * under the same id: the listing's status moves between "recruiting", "inSession" and "closed",
 * and the session copies it into "listingStatus". Each call checks the caller and its arguments,
 * then does all its reads and writes inside one store_.transact. Shared steps such as taking a
 * seat, freeing seats, closing a session and setting a status live in the anonymous namespace.
 * Seat changes are reported to links_ as channel presence. upkeep first scans without a
 * transaction through upkeepDue and opens one only when a listing has expired, a session's copy of
 * its beacon's status is stale, or a pending request's beacon is closed or gone.
 */
#include "crew_functions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "crypto.h"

namespace veltrakin::backend {

namespace {

// Allowed values for a listing's "activity"; createListing rejects any other text, compared
// exactly, with INVALID_ARGUMENT.
const std::set<std::string> kActivities = {"combat",  "cargo",       "industrie",
                                           "secours", "exploration", "autre"};
const std::set<std::string> kBeaconTypes = {"activity", "combat", "medical", "transport"};
const std::set<std::string> kLanguages = {"fr", "en", "fr/en"};
// One hour in microseconds: 3600 × 1,000,000 = 3.6e9, so even the 24-hour maximum ttl (8.64e10) is
// far from 64-bit overflow.
constexpr Micros kHour = 3600LL * 1'000'000;

// Every failure leaves through this throw. Because it is [[noreturn]], callers such as call() may
// end without a return statement after it.
[[noreturn]] void fail(const std::string& status, const std::string& message) {
    throw CallableError{status, message};
}

// call() runs this before dispatching, so the handlers below dereference *caller.uid() without
// checking it again.
const std::string& requireUid(const Caller& caller) {
    if (!caller.uid()) {
        fail("UNAUTHENTICATED", "The function must be called while authenticated.");
    }
    return *caller.uid();
}

// Returns "" in three cases: there is no token, the claim is absent, or the claim is not a string.
// requireDiscord therefore treats all three as an unlinked account.
std::string claimText(const Caller& caller, const std::string& key) {
    if (!caller.token) {
        return "";
    }
    const auto& claims = caller.token->claims;
    return claims.contains(key) && claims[key].is_string() ? claims[key].get<std::string>() : "";
}

void requireDiscord(const Caller& caller) {
    if (claimText(caller, "discordId").empty()) {
        fail("FAILED_PRECONDITION", "Link a Discord account first.");
    }
}

// Integers arrive as JSON numbers, or wrapped as the callable protocol encodes 64-bit values.
std::optional<std::int64_t> integerOf(const nlohmann::json& v) {
    // Unsigned values above INT64_MAX (for example 2^63) give nullopt instead of wrapping to a
    // negative number.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) {
        return v.get<std::int64_t>();
    }
    if (v.is_number_float()) {
        // Only reals inside the 64-bit range convert; 2^63 itself is already outside.
        double d = v.get<double>();
        // Worked cases: 3.0 gives 3, 2.5 fails the trunc test, and NaN fails every comparison, so
        // all of these except 3.0 end at nullopt.
        if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && d == std::trunc(d)) {
            return static_cast<std::int64_t>(d);
        }
        return std::nullopt;
    }
    // The wrapped form is an object whose "@type" names Int64Value and whose "value" is a string.
    // stoll throws on text with no leading digits or on text out of range, and the catch turns
    // either into nullopt.
    if (v.is_object() && v.contains("@type") && v["@type"].is_string() &&
        v["@type"] == "type.googleapis.com/google.protobuf.Int64Value" && v.contains("value") &&
        v["value"].is_string()) {
        try {
            return std::stoll(v["value"].get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

// Characters as the client's form counts them: UTF-16 code units (two for a
// code point above U+FFFF). The text is valid UTF-8, as JSON parsing left it.
std::size_t utf16Units(const std::string& s) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). A four-byte lead byte
    // (0xF0 and up) counts 2. Example: "é" (C3 A9) counts 1, and a four-byte emoji counts 2.
    std::size_t units = 0;
    for (const char ch : s) {
        const auto byte = static_cast<unsigned char>(ch);
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

// A text of at most maxLength characters (UTF-16 code units).
std::string textArg(const nlohmann::json& data, const std::string& key, std::size_t maxLength,
                    bool required = true) {
    // A missing key, a null value and data that is not an object are all treated alike: required
    // keys fail, and optional ones come back as "".
    if (!data.is_object() || !data.contains(key) || data[key].is_null()) {
        if (required) {
            fail("INVALID_ARGUMENT", "\"" + key + "\" is required.");
        }
        return "";
    }
    if (!data[key].is_string()) {
        fail("INVALID_ARGUMENT", "\"" + key + "\" must be a text.");
    }
    std::string s = data[key].get<std::string>();
    // The limit is in UTF-16 units, not bytes. Forty accented letters take 80 bytes but still fit
    // the 40-unit "activity" limit.
    if (utf16Units(s) > maxLength) {
        fail("INVALID_ARGUMENT", "\"" + key + "\" is too long.");
    }
    return s;
}

std::string idArg(const nlohmann::json& data, const std::string& key) {
    // Ids must be non-empty and contain no '/', so "listings/" + id always names exactly one
    // document in that collection.
    std::string id = textArg(data, key, 200);
    if (id.empty() || id.find('/') != std::string::npos) {
        fail("INVALID_ARGUMENT", "\"" + key + "\" is not a document id.");
    }
    return id;
}

// The document at `path`; without one the call fails with NOT_FOUND.
const fs::Document& requireDocument(const DocumentStore::Txn& txn, const std::string& path,
                                    const std::string& notFound) {
    // The message for the missing case comes from the caller, so each handler can say what was
    // missing.
    const auto* doc = txn.get(path);
    if (!doc) {
        fail("NOT_FOUND", notFound);
    }
    return *doc;
}

// A beacon is its listing and its session, kept under the same id.
struct Beacon {
    const fs::Document& listing;
    const fs::Document& match;
};

// Both halves must exist. A listing without its session, or a session without its listing, is
// reported as "Beacon not found."
Beacon requireBeacon(const DocumentStore::Txn& txn, const std::string& listingId) {
    const auto* listing = txn.get("listings/" + listingId);
    const auto* match = txn.get("matches/" + listingId);
    if (!listing || !match) {
        fail("NOT_FOUND", "Beacon not found.");
    }
    return {*listing, *match};
}

void requirePoster(const Fields& fields, const std::string& uid, const std::string& denied) {
    // Permission is decided only by the document's "posterUid" field matching the caller's uid.
    if (textField(fields, "posterUid") != uid) {
        fail("PERMISSION_DENIED", denied);
    }
}

void requireOpenSession(const Fields& match) {
    // Any status other than exactly "open" is refused, including a missing one.
    if (textField(match, "status") != "open") {
        fail("FAILED_PRECONDITION", "The session is closed.");
    }
}

// The last segment of the document's name.
std::string idOf(const fs::Document& doc) {
    // If the name has no '/', rfind returns npos, npos + 1 wraps to 0, and the whole name is
    // returned.
    return doc.name().substr(doc.name().rfind('/') + 1);
}

// Whether the player holds an active beacon besides `listingId`: one that
// recruits, or one whose open session is in session.
bool holdsAnotherBeacon(const DocumentStore::Txn& txn, const std::string& uid,
                        const std::string& listingId) {
    // Scans every listing. It skips the beacon being re-listed and beacons of other posters.
    for (const auto* listing : txn.collection("listings")) {
        const Fields& l = listing->fields();
        if (idOf(*listing) == listingId || textField(l, "posterUid") != uid) {
            continue;
        }
        const std::string status = textField(l, "status");
        if (status == "recruiting") {
            return true;
        }
        const auto* match = txn.get("matches/" + idOf(*listing));
        // An "inSession" listing counts only while its session is still open. "closed" listings
        // and other statuses never count.
        if (status == "inSession" && match && textField(match->fields(), "status") == "open") {
            return true;
        }
    }
    return false;
}

// The upkeep's three rules, one document at a time.
bool expiryDue(const Fields& listing, Micros now) {
    // Only "recruiting" listings expire. A listing with no "expiresAt" is never due.
    auto status = listing.find("status");
    if (status == listing.end() || status->second.string_value() != "recruiting") {
        return false;
    }
    auto expires = timeField(listing, "expiresAt");
    // The listing is due at the exact instant expiresAt equals now, not one tick later.
    return expires && *expires <= now;
}

// The beacon's status when the session does not show it yet, else "".
std::string statusToFollow(const Fields& match, const fs::Document* listing) {
    // A missing listing yields "", so sessions whose beacon is gone are left alone.
    if (!listing) {
        return "";
    }
    std::string status = textField(listing->fields(), "status");
    // Example: listing "closed" and session listingStatus "recruiting" gives "closed". Matching
    // statuses, or an empty listing status, give "".
    return !status.empty() && textField(match, "listingStatus") != status ? status : "";
}

// A pending request expires once its beacon is closed or gone.
template <typename GetListing>
bool requestExpires(const Fields& request, GetListing&& listing) {
    // Taking the lookup as a callable means the listing is fetched only for pending requests.
    // upkeep passes txn.get and upkeepDue passes the scan's get.
    if (textField(request, "status") != "pending") {
        return false;
    }
    const fs::Document* l = listing();
    // A pending request also expires when its listing document no longer exists.
    return !l || textField(l->fields(), "status") == "closed";
}

std::string listingPathOf(const fs::Document& doc) {
    // A session or request with no "listingId" gives the path "listings/", which names no listing.
    return "listings/" + textField(doc.fields(), "listingId");
}

void setMembers(Fields& fields, const std::vector<std::string>& members) {
    // Replaces the whole "memberUids" array; callers pass the complete new list.
    fields["memberUids"] = arrayValue(members);
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Pending requests of a beacon are marked with `status`.
void settleRequests(DocumentStore::Txn& txn, const std::string& listingId,
                    const std::string& status) {
    // Walks the whole matchRequests collection and rewrites only the pending requests of this
    // listing. Requests already decided keep their status.
    for (const auto* doc : txn.collection("matchRequests")) {
        const auto& f = doc->fields();
        if (textField(f, "listingId") == listingId && textField(f, "status") == "pending") {
            Fields updated = f;
            updated["status"] = stringValue(status);
            txn.put("matchRequests/" + idOf(*doc), updated);
        }
    }
}

void setListingStatus(DocumentStore::Txn& txn, const std::string& listingId,
                      const std::string& status) {
    // Each of the two documents is written only when its value actually changes, and either may be
    // absent without error.
    if (const auto* listing = txn.get("listings/" + listingId)) {
        if (textField(listing->fields(), "status") != status) {
            Fields f = listing->fields();
            f["status"] = stringValue(status);
            txn.put("listings/" + listingId, f);
        }
    }
    if (const auto* match = txn.get("matches/" + listingId)) {
        if (textField(match->fields(), "listingStatus") != status) {
            Fields f = match->fields();
            f["listingStatus"] = stringValue(status);
            txn.put("matches/" + listingId, f);
        }
    }
}

// The poster ends the session: channel gone, members out, beacon closed.
void closeSession(DocumentStore::Txn& txn, const std::string& matchId) {
    // A missing session makes this a no-op, so callers need not check first.
    const auto* match = txn.get("matches/" + matchId);
    if (!match) {
        return;
    }
    Fields f = match->fields();
    // The session's own listingStatus is set here directly rather than through setListingStatus,
    // because this document is being rewritten anyway.
    f["status"] = stringValue("closed");
    f["voiceChannelId"] = stringValue("");
    setMembers(f, {});
    f["listingStatus"] = stringValue("closed");
    txn.put("matches/" + matchId, f);
    std::string listingId = textField(f, "listingId");
    if (const auto* listing = txn.get("listings/" + listingId)) {
        Fields l = listing->fields();
        l["status"] = stringValue("closed");
        txn.put("listings/" + listingId, l);
    }
    // Once the beacon is closed, its pending requests can never be approved, so they are marked
    // expired in the same transaction.
    settleRequests(txn, listingId, "expired");
}

// Members left an open session: a beacon that stopped recruiting when its
// last seat was taken recruits again for the seats now free. One whose time
// has run out stays in session (its poster may re-list it, for a new term).
void seatsFreed(DocumentStore::Txn& txn, const std::string& matchId) {
    const auto* match = txn.get("matches/" + matchId);
    if (!match) {
        return;
    }
    const Fields& m = match->fields();
    // Nothing happens unless the session is open and below headcount. A missing headcount defaults
    // to 0, so such a session never recruits again.
    if (textField(m, "status") != "open" ||
        static_cast<std::int64_t>(textListField(m, "memberUids").size()) >=
            integerField(m, "headcount", 0)) {
        return;
    }
    std::string listingId = textField(m, "listingId");
    const auto* listing = txn.get("listings/" + listingId);
    // Only an "inSession" listing reverts. A listing still recruiting needs nothing, and a closed
    // one stays closed.
    if (!listing || textField(listing->fields(), "status") != "inSession") {
        return;
    }
    auto expires = timeField(listing->fields(), "expiresAt");
    if (expires && *expires <= txn.time()) {
        return;
    }
    // Updates both the listing and the session's listingStatus.
    setListingStatus(txn, listingId, "recruiting");
}

// A member takes a seat; the beacon goes "inSession" once every seat is taken.
bool takeSeat(DocumentStore::Txn& txn, const std::string& matchId, const std::string& uid) {
    // Precondition: the session exists. Its pointer is dereferenced without a check, and every
    // caller here checks for it first.
    const auto* match = txn.get("matches/" + matchId);
    Fields f = match->fields();
    auto members = textListField(f, "memberUids");
    // A member who is already seated counts as seated, with no write, so repeated joins succeed.
    if (contains(members, uid)) {
        return true;
    }
    auto headcount = integerField(f, "headcount", 0);
    // Example with headcount 4: three members leads to a push, 4 ≥ 4, and the beacon goes
    // inSession. Four members returns false with nothing written.
    if (static_cast<std::int64_t>(members.size()) >= headcount) {
        return false;
    }
    members.push_back(uid);
    setMembers(f, members);
    txn.put("matches/" + matchId, f);
    if (static_cast<std::int64_t>(members.size()) >= headcount) {
        setListingStatus(txn, textField(f, "listingId"), "inSession");
    }
    return true;
}

}  // namespace

// The same nine names that call() dispatches; any other name would reach the NOT_FOUND failure
// there.
bool CrewFunctions::has(const std::string& name) const {
    static const std::set<std::string> kNames = {
        "createListing",   "joinMatch",   "approveMatch",     "denyMatch",    "leaveMatch",
        "freeAbsentSeats", "relistMatch", "beginDiscordLink", "deleteAccount"};
    return kNames.count(name) > 0;
}

nlohmann::json CrewFunctions::call(const std::string& name, const Caller& caller,
                                   const nlohmann::json& data) {
    // Authentication is checked before the name, so an unauthenticated call to an unknown name
    // gets UNAUTHENTICATED, not NOT_FOUND.
    requireUid(caller);
    if (name == "createListing") {
        return createListingCall(caller, data);
    }
    if (name == "joinMatch") {
        return joinMatch(caller, data);
    }
    if (name == "approveMatch") {
        return decideRequest(caller, data, true);
    }
    if (name == "denyMatch") {
        return decideRequest(caller, data, false);
    }
    if (name == "leaveMatch") {
        return leaveMatch(caller, data);
    }
    if (name == "freeAbsentSeats") {
        return freeAbsentSeats(caller, data);
    }
    if (name == "relistMatch") {
        return relistMatch(caller, data);
    }
    if (name == "beginDiscordLink") {
        return beginDiscordLink(caller, data);
    }
    if (name == "deleteAccount") {
        return deleteAccount(caller);
    }
    fail("NOT_FOUND", "Function " + name + " does not exist.");
}

// Works inside a caller's transaction. An empty fixedId draws random 20-character ids until one is
// free. A non-empty fixedId that already exists fails with ALREADY_EXISTS.
std::string CrewFunctions::createListing(DocumentStore::Txn& txn, const std::string& posterUid,
                                         const nlohmann::json& data, Micros createdAt,
                                         const std::string& fixedId) {
    if (!data.is_object()) {
        fail("INVALID_ARGUMENT", "The data must be an object.");
    }
    // "role" and "note" are optional and stored as strings, "" when absent. "reward" and "system"
    // become null when empty.
    std::string activity = textArg(data, "activity", 40);
    std::string role = textArg(data, "role", 80, false);
    std::string language = textArg(data, "language", 10);
    std::string beaconType = textArg(data, "beaconType", 20);
    std::string note = textArg(data, "note", 1000, false);
    if (!kActivities.count(activity)) {
        fail("INVALID_ARGUMENT", "Unknown activity.");
    }
    if (!kLanguages.count(language)) {
        fail("INVALID_ARGUMENT", "Unknown language.");
    }
    if (!kBeaconTypes.count(beaconType)) {
        fail("INVALID_ARGUMENT", "Unknown beacon type.");
    }
    // A missing key yields null, which integerOf rejects. The value 4.0 is accepted as 4, while
    // the text "4" is rejected.
    auto headcount = integerOf(data.value("headcount", nlohmann::json()));
    if (!headcount || *headcount < 2 || *headcount > 50) {
        fail("INVALID_ARGUMENT", "\"headcount\" must be an integer from 2 to 50.");
    }
    auto ttl = integerOf(data.value("ttlHours", nlohmann::json()));
    if (!ttl || *ttl < 1 || *ttl > 24) {
        fail("INVALID_ARGUMENT", "\"ttlHours\" must be an integer from 1 to 24.");
    }
    // Absent means false. A key that is present but null is returned as null by value(), so it
    // fails the boolean check.
    const auto& approval = data.value("requiresApproval", nlohmann::json(false));
    if (!approval.is_boolean()) {
        fail("INVALID_ARGUMENT", "\"requiresApproval\" must be a boolean.");
    }
    auto optionalText = [&](const std::string& key, std::size_t max) {
        std::string s = textArg(data, key, max, false);
        return s.empty() ? nullValue() : stringValue(s);
    };

    std::string id = fixedId;
    // The loop body runs at least once when fixedId is empty, because an empty id never counts as
    // free.
    while (id.empty() || txn.get("listings/" + id)) {
        if (!fixedId.empty()) {
            fail("ALREADY_EXISTS", "Beacon " + fixedId + " exists.");
        }
        id = randomId(20);
    }

    Fields listing;
    listing["posterUid"] = stringValue(posterUid);
    listing["activity"] = stringValue(activity);
    listing["role"] = stringValue(role);
    listing["language"] = stringValue(language);
    listing["beaconType"] = stringValue(beaconType);
    listing["reward"] = optionalText("reward", 200);
    listing["headcount"] = integerValue(*headcount);
    listing["system"] = optionalText("system", 100);
    listing["note"] = stringValue(note);
    listing["status"] = stringValue("recruiting");
    listing["createdAt"] = timestampValue(createdAt);
    // Example: ttlHours 3 gives expiresAt = createdAt + 3 × 3.6e9 µs.
    listing["expiresAt"] = timestampValue(createdAt + *ttl * kHour);
    listing["requiresApproval"] = boolValue(approval.get<bool>());
    listing["ttlHours"] = integerValue(*ttl);
    txn.put("listings/" + id, listing);

    // The session exists from the start; the poster holds the first seat.
    Fields match;
    match["listingId"] = stringValue(id);
    match["posterUid"] = stringValue(posterUid);
    setMembers(match, {posterUid});
    // The session's channel id is a random 19-digit string. The poster is marked present in it
    // below.
    std::string channel = randomDigits(19);
    match["voiceChannelId"] = stringValue(channel);
    match["status"] = stringValue("open");
    match["headcount"] = integerValue(*headcount);
    match["listingStatus"] = stringValue("recruiting");
    match["createdAt"] = timestampValue(createdAt);
    txn.put("matches/" + id, match);
    links_.setPresent(channel, posterUid, true);
    return id;
}

bool CrewFunctions::seatMember(DocumentStore::Txn& txn, const std::string& matchId,
                               const std::string& uid) {
    // Returns false when the session is missing or full. Presence is set only on success,
    // including for a member who was already seated.
    if (!txn.get("matches/" + matchId) || !takeSeat(txn, matchId, uid)) {
        return false;
    }
    links_.setPresent(textField(txn.get("matches/" + matchId)->fields(), "voiceChannelId"), uid,
                      true);
    return true;
}

nlohmann::json CrewFunctions::createListingCall(const Caller& caller, const nlohmann::json& data) {
    // The Discord link is checked outside the transaction, and the listing's creation time is the
    // transaction's time.
    requireDiscord(caller);
    std::string id = store_.transact([&](DocumentStore::Txn& txn) {
        return createListing(txn, *caller.uid(), data, txn.time());
    });
    return {{"id", id}};
}

nlohmann::json CrewFunctions::joinMatch(const Caller& caller, const nlohmann::json& data) {
    requireDiscord(caller);
    const std::string& uid = *caller.uid();
    // Arguments are parsed before the transaction, so bad input fails without opening one. A
    // missing username claim is stored as "".
    std::string listingId = idArg(data, "listingId");
    std::string username = claimText(caller, "discordUsername");
    return store_.transact([&](DocumentStore::Txn& txn) -> nlohmann::json {
        const Beacon beacon = requireBeacon(txn, listingId);
        const auto& l = beacon.listing.fields();
        const auto& m = beacon.match.fields();
        // The session being open is checked before membership: an existing member of an open
        // session gets the channel even if the beacon has expired or is full.
        if (textField(m, "status") != "open") {
            fail("FAILED_PRECONDITION", "This beacon is closed.");
        }
        std::string channel = textField(m, "voiceChannelId");
        if (contains(textListField(m, "memberUids"), uid)) {
            return {{"outcome", "channelReady"}, {"voiceChannelId", channel}};
        }
        std::string status = textField(l, "status");
        auto expires = timeField(l, "expiresAt");
        // A recruiting beacon past its expiresAt is treated as closed here even before upkeep has
        // written "closed".
        if (status == "closed" || (status == "recruiting" && expires && *expires <= txn.time())) {
            fail("FAILED_PRECONDITION", "This beacon is closed.");
        }
        // An "inSession" beacon, or any other status, is reported as full rather than as closed.
        if (status != "recruiting") {
            return {{"outcome", "full"}};
        }
        auto approval = l.find("requiresApproval");
        if (approval != l.end() && approval->second.has_boolean_value() &&
            approval->second.boolean_value()) {
            // Approval beacons still refuse requests once every seat is taken. Each user then has
            // at most one pending request per beacon.
            if (static_cast<std::int64_t>(textListField(m, "memberUids").size()) >=
                integerField(m, "headcount", 0)) {
                return {{"outcome", "full"}};
            }
            for (const auto* request : txn.collection("matchRequests")) {
                const auto& r = request->fields();
                if (textField(r, "listingId") == listingId && textField(r, "requesterUid") == uid &&
                    textField(r, "status") == "pending") {
                    return {{"outcome", "requestSent"}};
                }
            }
            Fields r;
            r["listingId"] = stringValue(listingId);
            r["requesterUid"] = stringValue(uid);
            r["requesterUsername"] = stringValue(username);
            r["posterUid"] = stringValue(textField(l, "posterUid"));
            r["status"] = stringValue("pending");
            r["createdAt"] = timestampValue(txn.time());
            std::string id;
            // Ids are drawn until none is taken in the collection.
            do {
                id = randomId(20);
            } while (txn.get("matchRequests/" + id));
            txn.put("matchRequests/" + id, r);
            return {{"outcome", "requestSent"}};
        }
        // The seat is the answer: no seat, no channel.
        if (!takeSeat(txn, listingId, uid)) {
            return {{"outcome", "full"}};
        }
        // Presence is recorded only after the seat has been taken.
        links_.setPresent(channel, uid, true);
        return {{"outcome", "channelReady"}, {"voiceChannelId", channel}};
    });
}

nlohmann::json CrewFunctions::decideRequest(const Caller& caller, const nlohmann::json& data,
                                            bool approve) {
    // Only the poster named on the request may decide it, and only while it is pending.
    const std::string& uid = *caller.uid();
    std::string requestId = idArg(data, "requestId");
    return store_.transact([&](DocumentStore::Txn& txn) -> nlohmann::json {
        Fields r =
            requireDocument(txn, "matchRequests/" + requestId, "Request not found.").fields();
        requirePoster(r, uid, "Only the beacon's poster decides on its requests.");
        if (textField(r, "status") != "pending") {
            fail("FAILED_PRECONDITION", "The request is no longer pending.");
        }
        std::string listingId = textField(r, "listingId");
        if (approve) {
            // Approval needs an open session and a free seat. Either failure throws before the
            // request is rewritten, so the request is left pending.
            const auto* match = txn.get("matches/" + listingId);
            if (!match || textField(match->fields(), "status") != "open") {
                fail("FAILED_PRECONDITION", "The session is closed.");
            }
            std::string requester = textField(r, "requesterUid");
            if (!takeSeat(txn, listingId, requester)) {
                fail("FAILED_PRECONDITION", "The session is full.");
            }
            links_.setPresent(textField(match->fields(), "voiceChannelId"), requester, true);
        }
        // A denial writes only the request's status and does not look at the session at all.
        r["status"] = stringValue(approve ? "approved" : "denied");
        txn.put("matchRequests/" + requestId, r);
        return nlohmann::json::object();
    });
}

nlohmann::json CrewFunctions::leaveMatch(const Caller& caller, const nlohmann::json& data) {
    const std::string& uid = *caller.uid();
    std::string matchId = idArg(data, "matchId");
    return store_.transact([&](DocumentStore::Txn& txn) -> nlohmann::json {
        Fields f = requireDocument(txn, "matches/" + matchId, "Session not found.").fields();
        auto members = textListField(f, "memberUids");
        // The poster is checked before membership, so a poster's leave closes the whole session,
        // with channel, members and beacon, and does not check whether it is already closed.
        if (textField(f, "posterUid") == uid) {
            closeSession(txn, matchId);
            return nlohmann::json::object();
        }
        if (!contains(members, uid)) {
            fail("FAILED_PRECONDITION", "Not a member of this session.");
        }
        // A non-poster's leave removes one seat. seatsFreed may return the beacon to recruiting,
        // and presence is cleared afterwards.
        std::erase(members, uid);
        setMembers(f, members);
        txn.put("matches/" + matchId, f);
        seatsFreed(txn, matchId);
        links_.setPresent(textField(f, "voiceChannelId"), uid, false);
        return nlohmann::json::object();
    });
}

nlohmann::json CrewFunctions::freeAbsentSeats(const Caller& caller, const nlohmann::json& data) {
    const std::string& uid = *caller.uid();
    std::string matchId = idArg(data, "matchId");
    return store_.transact([&](DocumentStore::Txn& txn) -> nlohmann::json {
        Fields f = requireDocument(txn, "matches/" + matchId, "Session not found.").fields();
        // Poster only, open session only. The poster's own seat is always kept.
        requirePoster(f, uid, "Only the poster frees seats.");
        requireOpenSession(f);
        std::string channel = textField(f, "voiceChannelId");
        std::vector<std::string> kept;
        int removed = 0;
        for (const auto& member : textListField(f, "memberUids")) {
            // Members whose presence links_ does not report are dropped. Example: members [poster,
            // a, b] with only a present keeps [poster, a] and returns removed 1.
            if (member == uid || links_.isPresent(channel, member)) {
                kept.push_back(member);
            } else {
                ++removed;
            }
        }
        // Nothing is written when no one is removed, so a repeated call costs no write.
        if (removed > 0) {
            setMembers(f, kept);
            txn.put("matches/" + matchId, f);
            seatsFreed(txn, matchId);
        }
        return {{"removed", removed}};
    });
}

nlohmann::json CrewFunctions::relistMatch(const Caller& caller, const nlohmann::json& data) {
    const std::string& uid = *caller.uid();
    std::string listingId = idArg(data, "listingId");
    return store_.transact([&](DocumentStore::Txn& txn) -> nlohmann::json {
        const Beacon beacon = requireBeacon(txn, listingId);
        requirePoster(beacon.listing.fields(), uid, "Only the poster re-lists a beacon.");
        const auto& m = beacon.match.fields();
        // Re-listing needs an open session with a free seat and no other active beacon held by the
        // poster.
        requireOpenSession(m);
        if (static_cast<std::int64_t>(textListField(m, "memberUids").size()) >=
            integerField(m, "headcount", 0)) {
            fail("FAILED_PRECONDITION", "The session has no free seat.");
        }
        if (holdsAnotherBeacon(txn, uid, listingId)) {
            fail("FAILED_PRECONDITION", "You already have an active beacon.");
        }
        Fields l = beacon.listing.fields();
        auto expires = timeField(l, "expiresAt");
        // expiresAt is renewed only when it is missing or past, with ttlHours defaulting to 3.
        // Example: expired with ttlHours 2 gives now + 7.2e9 µs. An unexpired term is kept.
        if (!expires || *expires <= txn.time()) {
            l["expiresAt"] = timestampValue(txn.time() + integerField(l, "ttlHours", 3) * kHour);
        }
        l["status"] = stringValue("recruiting");
        txn.put("listings/" + listingId, l);
        // Brings the session's listingStatus in line with the listing's new status.
        setListingStatus(txn, listingId, "recruiting");
        return nlohmann::json::object();
    });
}

nlohmann::json CrewFunctions::beginDiscordLink(const Caller& caller, const nlohmann::json& data) {
    // Any platform value other than the string "desktop", including a missing one, is rejected.
    if (!data.is_object() || data.value("platform", nlohmann::json()) != "desktop") {
        fail("INVALID_ARGUMENT", "\"platform\" must be \"desktop\".");
    }
    if (!accounts_.find(*caller.uid())) {
        fail("NOT_FOUND", "No such user.");
    }
    // The ticket binds the uid to the token's issue time.
    return {{"ticket", links_.issueTicket({*caller.uid(), caller.token->issuedAt})}};
}

nlohmann::json CrewFunctions::deleteAccount(const Caller& caller) {
    // The uid is held as a copy for use both inside the transaction and afterwards in
    // accounts_.remove.
    const std::string uid = *caller.uid();
    if (!accounts_.find(uid)) {
        fail("NOT_FOUND", "No such user.");
    }
    store_.transact([&](DocumentStore::Txn& txn) {
        for (const auto* match : txn.collection("matches")) {
            Fields f = match->fields();
            std::string id = idOf(*match);
            // Sessions posted by the user are closed only while open; closed ones are left as they
            // are. Sessions where the user is only a member lose that seat.
            if (textField(f, "posterUid") == uid) {
                if (textField(f, "status") == "open") {
                    closeSession(txn, id);
                }
                continue;
            }
            auto members = textListField(f, "memberUids");
            if (contains(members, uid)) {
                std::erase(members, uid);
                setMembers(f, members);
                txn.put("matches/" + id, f);
                seatsFreed(txn, id);
            }
        }
        // Pending requests expire whether the user sent them or was asked to decide them.
        for (const auto* request : txn.collection("matchRequests")) {
            Fields r = request->fields();
            if (textField(r, "status") == "pending" &&
                (textField(r, "requesterUid") == uid || textField(r, "posterUid") == uid)) {
                r["status"] = stringValue("expired");
                txn.put("matchRequests/" + idOf(*request), r);
            }
        }
    });
    // The account is removed after the transaction has run; the call returns JSON null.
    accounts_.remove(uid);
    return nullptr;
}

// Returns the number of documents written, and 0 when upkeepDue finds nothing to do.
int CrewFunctions::upkeep() {
    // It runs after every change and reads every beacon, session and
    // request: it looks first, in batches beside the listeners, and takes
    // the store alone only when something is due.
    if (!upkeepDue()) {
        return 0;
    }
    return store_.transact([&](DocumentStore::Txn& txn) {
        int writes = 0;
        // Each pass writes what the matching upkeepDue scan tests: expired listings, stale session
        // copies of status, and pending requests whose beacon is closed or gone.
        for (const auto* listing : txn.collection("listings")) {
            if (expiryDue(listing->fields(), txn.time())) {
                Fields f = listing->fields();
                f["status"] = stringValue("closed");
                txn.put("listings/" + idOf(*listing), f);
                ++writes;
            }
        }
        // Sessions follow their beacons; a closed beacon's pending requests expire.
        for (const auto* match : txn.collection("matches")) {
            // Sessions whose listing is missing are left unchanged, because statusToFollow returns
            // "" for them.
            std::string status = statusToFollow(match->fields(), txn.get(listingPathOf(*match)));
            if (!status.empty()) {
                Fields f = match->fields();
                f["listingStatus"] = stringValue(status);
                txn.put("matches/" + idOf(*match), f);
                ++writes;
            }
        }
        for (const auto* request : txn.collection("matchRequests")) {
            if (requestExpires(request->fields(),
                               [&] { return txn.get(listingPathOf(*request)); })) {
                Fields f = request->fields();
                f["status"] = stringValue("expired");
                txn.put("matchRequests/" + idOf(*request), f);
                ++writes;
            }
        }
        return writes;
    });
}

bool CrewFunctions::upkeepDue() const {
    // Each scan stops as soon as one callback returns false, so `due` ends true only when a due
    // document was found. Later scans run only while nothing is due yet.
    constexpr std::size_t kBatch = 256;
    // The clock is read once for the whole check, while upkeep itself judges expiry by the
    // transaction's time.
    Micros now = clock_.now();
    bool due = false;
    store_.scan("listings", kBatch, [&](const fs::Document& listing, const DocumentStore::Get&) {
        due = expiryDue(listing.fields(), now);
        return !due;
    });
    if (!due) {
        store_.scan("matches", kBatch,
                    [&](const fs::Document& match, const DocumentStore::Get& get) {
                        due = !statusToFollow(match.fields(), get(listingPathOf(match))).empty();
                        return !due;
                    });
    }
    if (!due) {
        store_.scan("matchRequests", kBatch,
                    [&](const fs::Document& request, const DocumentStore::Get& get) {
                        due = requestExpires(request.fields(),
                                             [&] { return get(listingPathOf(request)); });
                        return !due;
                    });
    }
    // True when at least one listing, session or request needs a write.
    return due;
}

}  // namespace veltrakin::backend
