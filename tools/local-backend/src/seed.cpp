/*
 * Loads a seed file, parsed with the depth limit, in two stages. First each "accounts" entry goes
 * straight to the account store. Then, inside one store transaction, each beacon is built through
 * the crew logic (createListing, then seatMember for each member) and each plain document is
 * stored as given. Failures are rethrown as std::runtime_error naming the beacon or document.
 */
#include "seed.h"

#include <stdexcept>

#include "atomic_file.h"
#include "veltrakin/engine/channels/json_value.h"

namespace veltrakin::backend {

namespace {

// A seed beacon's "ageMinutes": a whole number of minutes, at most about 1,900 years.
std::int64_t ageOf(const nlohmann::json& listing) {
    // The bound keeps the later conversion in range: 1,000,000,000 minutes × 60 × 1,000,000 is
    // 6×10^16 microseconds, far below the int64 limit.
    constexpr std::int64_t kMaxAgeMinutes = 1'000'000'000;
    auto age = listing.value("ageMinutes", nlohmann::json(0));
    // nlohmann stores non-negative integers as unsigned, so those are range-checked as uint64
    // before any signed read. A missing key counts as 0; reals and strings are rejected.
    if (!age.is_number_integer() ||
        (age.is_number_unsigned()
             ? age.get<std::uint64_t>() > kMaxAgeMinutes
             : age.get<std::int64_t>() < 0 || age.get<std::int64_t>() > kMaxAgeMinutes)) {
        throw std::runtime_error("seed beacon " + listing.value("id", "") +
                                 ": \"ageMinutes\" must be a whole number from 0 to " +
                                 std::to_string(kMaxAgeMinutes) + ", not " + age.dump());
    }
    return age.get<std::int64_t>();
}

}  // namespace

void applySeed(Backend& b, const std::string& file) {
    auto text = readFile(file);
    if (!text) {
        throw std::runtime_error("cannot read seed file " + file);
    }
    // Read with the nesting limit: the steps below copy and convert values
    // recursively.
    auto parsed = engine::parseBoundedJson(*text);
    if (!parsed || !parsed->is_object()) {
        throw std::runtime_error("seed file is not a JSON object of at most " +
                                 std::to_string(engine::kMaxJsonDepth) + " levels: " + file);
    }
    const nlohmann::json& seed = *parsed;
    for (const auto& a : seed.value("accounts", nlohmann::json::array())) {
        // Each missing key defaults to "" or false. The Discord claims are set only when
        // "discordId" is present, and its JSON value is copied as it is.
        Account account;
        account.uid = a.value("uid", "");
        account.email = a.value("email", "");
        account.displayName = a.value("displayName", "");
        account.emailVerified = a.value("emailVerified", false);
        account.disabled = a.value("disabled", false);
        account.discordAccountId = a.value("discordAccountId", "");
        account.discordAccountName = a.value("discordAccountName", "");
        if (a.contains("discordId")) {
            account.customClaims["discordId"] = a["discordId"];
            account.customClaims["discordUsername"] = a.value("discordUsername", "");
        }
        if (account.uid.empty()) {
            throw std::runtime_error("seed account without \"uid\"");
        }
        b.accounts->addSeedAccount(account, a.value("password", ""));
    }
    b.store->transact([&](DocumentStore::Txn& txn) {
        for (const auto& l : seed.value("listings", nlohmann::json::array())) {
            // The listing data is the beacon object minus the four keys passed separately, so
            // those keys never become listing fields.
            nlohmann::json data = l;
            data.erase("id");
            data.erase("posterUid");
            data.erase("members");
            data.erase("ageMinutes");
            // For example, "ageMinutes": 90 puts the creation time 5,400,000,000 microseconds
            // before the transaction time.
            Micros created = txn.time() - ageOf(l) * 60LL * 1'000'000;
            try {
                std::string id = b.crew->createListing(txn, l.value("posterUid", ""), data, created,
                                                       l.value("id", ""));
                for (const auto& member : l.value("members", nlohmann::json::array())) {
                    b.crew->seatMember(txn, id, member.get<std::string>());
                }
            } catch (const CallableError& e) {
                throw std::runtime_error("seed beacon " + l.value("id", "") + ": " + e.message);
            }
        }
        nlohmann::json documents = seed.value("documents", nlohmann::json::object());
        for (const auto& [path, fields] : documents.items()) {
            try {
                // Each key of "documents" is the document path. A value jsonToValue rejects, such
                // as an integer above 2^63−1 or a bad "__time__", is reported with that path.
                auto value = jsonToValue(fields);
                txn.put(path, value.map_value().fields());
            } catch (const std::invalid_argument& e) {
                throw std::runtime_error("seed document " + path + ": " + e.what());
            }
        }
    });
}

}  // namespace veltrakin::backend
