/*
 * Keeps local accounts for sign-up, password and Google sign-in, token refresh, out-of-band codes
 * and custom claims, and mints and verifies signed ID tokens for them. Accounts and refresh tokens
 * sit under mutex_, and save() writes both to an optional JSON file that load() reads back once
 * from the constructor. A separate standing map under its own shared mutex mirrors each account's
 * validSince and disabled flag, so standingOf answers without taking mutex_. Refresh tokens are
 * kept only as their SHA-256 hash, mapped to a uid and provider.
 */
#include "accounts.h"

#include <algorithm>
#include <thread>

#include "atomic_file.h"
#include "json_text.h"

namespace veltrakin::backend {

namespace {

// Five wrong passwords in a row lock the account for five minutes; the counter restarts at zero
// once the lock is set.
constexpr int kMaxFailedAttempts = 5;
constexpr std::int64_t kLockMillis = 5 * 60 * 1000;

// Each byte goes through unsigned char, so bytes above 0x7F are valid arguments to std::tolower;
// addresses are compared and stored in this form.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Longer addresses cannot be delivered (RFC 5321 caps the path at 254).
constexpr std::size_t kMaxEmailLength = 254;

// The same six characters as std::isspace in the C locale, without depending on the current
// locale.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A control character: C0, DEL, or C1 (U+0080 to U+009F, C2 80 to C2 9F).
bool holdsControl(const std::string& email) {
    for (std::size_t i = 0; i < email.size(); ++i) {
        const auto byte = static_cast<unsigned char>(email[i]);
        // A trailing 0xC2 has no next byte; 0 keeps it from matching a C1 pair.
        const auto next = i + 1 < email.size() ? static_cast<unsigned char>(email[i + 1]) : 0;
        if (byte < 0x20 || byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next <= 0x9F)) {
            return true;
        }
    }
    return false;
}

// One "@" with text on both sides, a dot inside the domain, no white space
// and no control character: one pass over the text, so any length is safe.
bool validEmail(const std::string& email) {
    if (email.size() > kMaxEmailLength || holdsControl(email)) {
        return false;
    }
    // at == 0 rejects an empty local part; a second "@" or any white space rejects the address.
    auto at = email.find('@');
    if (at == 0 || at == std::string::npos || email.find('@', at + 1) != std::string::npos ||
        std::any_of(email.begin(), email.end(), isSpace)) {
        return false;
    }
    std::string_view domain = std::string_view(email).substr(at + 1);
    auto dot = domain.find('.', 1);
    return dot != std::string_view::npos && dot + 1 < domain.size();
}

// Field names match what fromJson reads, with validSinceSeconds under "validSince"; failedAttempts
// and lockedUntilMs are not saved.
nlohmann::json toJson(const Account& a) {
    return {{"uid", a.uid},
            {"email", a.email},
            {"displayName", a.displayName},
            {"passwordHash", a.passwordHash},
            {"passwordSalt", a.passwordSalt},
            {"emailVerified", a.emailVerified},
            {"disabled", a.disabled},
            {"googleSub", a.googleSub},
            {"createdAtMs", a.createdAtMs},
            {"lastLoginAtMs", a.lastLoginAtMs},
            {"passwordUpdatedAtMs", a.passwordUpdatedAtMs},
            {"validSince", a.validSinceSeconds},
            {"customClaims", a.customClaims},
            {"discordAccountId", a.discordAccountId},
            {"discordAccountName", a.discordAccountName}};
}

Account fromJson(const nlohmann::json& j) {
    Account a;
    a.uid = j.value("uid", "");
    a.email = j.value("email", "");
    a.displayName = j.value("displayName", "");
    a.passwordHash = j.value("passwordHash", "");
    a.passwordSalt = j.value("passwordSalt", "");
    a.emailVerified = j.value("emailVerified", false);
    a.disabled = j.value("disabled", false);
    a.googleSub = j.value("googleSub", "");
    a.createdAtMs = j.value("createdAtMs", std::int64_t{0});
    a.lastLoginAtMs = j.value("lastLoginAtMs", std::int64_t{0});
    a.passwordUpdatedAtMs = j.value("passwordUpdatedAtMs", std::int64_t{0});
    // A file without validSince takes the creation second, the value signUp sets.
    a.validSinceSeconds = j.value("validSince", a.createdAtMs / 1000);
    // A missing claims entry becomes an empty object, so later merges and lookups work on an
    // object.
    a.customClaims = j.value("customClaims", nlohmann::json::object());
    a.discordAccountId = j.value("discordAccountId", "");
    a.discordAccountName = j.value("discordAccountName", "");
    return a;
}

}  // namespace

AccountStore::AccountStore(Clock& clock, std::string projectId, SigningKey key,
                           std::optional<std::filesystem::path> file)
    : clock_(clock),
      projectId_(std::move(projectId)),
      key_(std::move(key)),
      file_(std::move(file)) {
    load();
}

// Draws 28-character ids until one is unused; both callers hold mutex_.
std::string AccountStore::newUid() const {
    std::string uid;
    do {
        uid = randomId(28);
    } while (accounts_.count(uid));
    return uid;
}

SignInResult AccountStore::signUp(const std::string& email, const std::string& password,
                                  const std::string& displayName) {
    // Checks run in this order, so an empty address reports MISSING_EMAIL rather than
    // INVALID_EMAIL, and the password is judged only once the address is valid.
    if (email.empty()) {
        throw AuthError{400, "MISSING_EMAIL"};
    }
    if (!validEmail(email)) {
        throw AuthError{400, "INVALID_EMAIL"};
    }
    if (password.empty()) {
        throw AuthError{400, "MISSING_PASSWORD"};
    }
    // The length is counted in bytes, not characters.
    if (password.size() < 6) {
        throw AuthError{400, "WEAK_PASSWORD : Password should be at least 6 characters"};
    }
    std::lock_guard lock(mutex_);
    // Duplicates are found case-insensitively by a scan over every account; the new address is
    // then stored lower-cased.
    for (const auto& [uid, a] : accounts_) {
        if (lower(a.email) == lower(email)) {
            throw AuthError{400, "EMAIL_EXISTS"};
        }
    }
    Account a;
    a.uid = newUid();
    a.email = lower(email);
    a.displayName = displayName;
    // A fresh 16-byte salt per account, hex-encoded; the hash is stored hex-encoded too, the form
    // signInWithPassword compares against.
    a.passwordSalt = hexEncode(randomBytes(16));
    a.passwordHash = hexEncode(hashPassword(password, a.passwordSalt));
    a.createdAtMs = clock_.nowMillis();
    a.passwordUpdatedAtMs = a.createdAtMs;
    // With validSince at the creation second, every token issued from now on reads as current.
    a.validSinceSeconds = a.createdAtMs / 1000;
    // stored refers to the map's copy, so issue() updates lastLoginAtMs on the kept account.
    auto& stored = accounts_[a.uid] = a;
    noteStanding(stored);
    return issue(stored, "password", true);
}

SignInResult AccountStore::signInWithPassword(const std::string& email, const std::string& password,
                                              bool enumerationProtection) {
    // Here an empty address reports INVALID_EMAIL, unlike in signUp.
    if (email.empty()) {
        throw AuthError{400, "INVALID_EMAIL"};
    }
    if (!validEmail(email)) {
        throw AuthError{400, "INVALID_EMAIL"};
    }
    if (password.empty()) {
        throw AuthError{400, "MISSING_PASSWORD"};
    }
    std::lock_guard lock(mutex_);
    Account* found = nullptr;
    // The scan runs over every account and keeps the last match in map order.
    for (auto& [uid, a] : accounts_) {
        if (lower(a.email) == lower(email)) {
            found = &a;
        }
    }
    if (!found) {
        // With enumerationProtection an unknown address and a wrong password give the same
        // message.
        throw AuthError{400,
                        enumerationProtection ? "INVALID_LOGIN_CREDENTIALS" : "EMAIL_NOT_FOUND"};
    }
    std::int64_t now = clock_.nowMillis();
    // A locked account is refused before the password is checked, so even a correct password fails
    // during the lock and leaves the counter as it is.
    if (found->lockedUntilMs > now) {
        throw AuthError{400,
                        "TOO_MANY_ATTEMPTS_TRY_LATER : Access to this account has been temporarily "
                        "disabled due to many failed login attempts. You can immediately restore "
                        "it by resetting your password or you can try again later."};
    }
    // An account without a password, such as one made by Google sign-in, never matches here.
    bool ok = !found->passwordHash.empty() &&
              constantTimeEquals(hexEncode(hashPassword(password, found->passwordSalt)),
                                 found->passwordHash);
    if (!ok) {
        // For example, the fifth failure in a row sets lockedUntilMs to now plus 300000 ms and
        // restarts the count at 0.
        if (++found->failedAttempts >= kMaxFailedAttempts) {
            found->failedAttempts = 0;
            found->lockedUntilMs = now + kLockMillis;
        }
        throw AuthError{400,
                        enumerationProtection ? "INVALID_LOGIN_CREDENTIALS" : "INVALID_PASSWORD"};
    }
    // The disabled check comes after the password check, so only a caller with the right password
    // learns that the account is disabled.
    if (found->disabled) {
        throw AuthError{400, "USER_DISABLED"};
    }
    found->failedAttempts = 0;
    return issue(*found, "password", false);
}

SignInResult AccountStore::signInWithGoogle(const std::string& sub, const std::string& email,
                                            const std::string& name) {
    std::lock_guard lock(mutex_);
    // An account already linked to this Google subject wins; only without one is the address
    // tried, and an empty address never matches.
    Account* found = nullptr;
    for (auto& [uid, a] : accounts_) {
        if (a.googleSub == sub) {
            found = &a;
        }
    }
    if (!found) {
        for (auto& [uid, a] : accounts_) {
            if (!email.empty() && lower(a.email) == lower(email)) {
                found = &a;
            }
        }
    }
    bool isNew = false;
    // With neither, a new account without a password is created and its standing recorded; isNew
    // is passed on to issue().
    if (!found) {
        Account a;
        a.uid = newUid();
        a.email = lower(email);
        a.displayName = name;
        a.createdAtMs = clock_.nowMillis();
        a.validSinceSeconds = a.createdAtMs / 1000;
        found = &(accounts_[a.uid] = a);
        noteStanding(*found);
        isNew = true;
    }
    if (found->disabled) {
        throw AuthError{400, "USER_DISABLED"};
    }
    // Whoever set a password on an address they never proved is not trusted
    // with the account that Google now vouches for: the password goes.
    if (!found->emailVerified && !found->passwordHash.empty()) {
        found->passwordHash.clear();
        found->passwordSalt.clear();
        found->failedAttempts = 0;
        found->lockedUntilMs = 0;
        // Only refresh tokens of the password provider go; Google ones issued earlier stay valid.
        std::erase_if(refreshTokens_, [&](const auto& e) {
            return e.second.uid == found->uid && e.second.provider == "password";
        });
        // ID tokens already handed out go too: one issued to whoever set the
        // password would otherwise act for the account until it expires.
        revokeSessions(*found);
    }
    // The subject is set even on an account found by address, so the next sign-in finds it by
    // subject.
    found->googleSub = sub;
    // Google vouches for the address.
    found->emailVerified = true;
    // An existing display name is kept; Google's name only fills an empty one.
    if (found->displayName.empty()) {
        found->displayName = name;
    }
    // issue() also saves the changes made above.
    return issue(*found, "google.com", isNew);
}

SignInResult AccountStore::refresh(const std::string& refreshToken) {
    if (refreshToken.empty()) {
        throw AuthError{400, "MISSING_REFRESH_TOKEN"};
    }
    std::lock_guard lock(mutex_);
    // Looks the token up by the hex SHA-256 under which issue() stored it; the token itself is
    // never kept.
    auto it = refreshTokens_.find(hexEncode(sha256(refreshToken)));
    if (it == refreshTokens_.end()) {
        throw AuthError{400, "INVALID_REFRESH_TOKEN"};
    }
    auto account = accounts_.find(it->second.uid);
    // A token whose account is gone is erased and saved, so a retry reports INVALID_REFRESH_TOKEN.
    if (account == accounts_.end()) {
        refreshTokens_.erase(it);
        save();
        throw AuthError{400, "USER_NOT_FOUND"};
    }
    if (account->second.disabled) {
        throw AuthError{400, "USER_DISABLED"};
    }
    SignInResult result;
    result.account = account->second;
    // The new ID token names the provider recorded with the refresh token; lastLoginAtMs is not
    // updated, so auth_time stays at the last sign-in.
    result.idToken = mintIdToken(account->second, it->second.provider);
    // The refresh token stays valid, as the hosted service keeps it.
    result.refreshToken = refreshToken;
    return result;
}

std::optional<Account> AccountStore::find(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(uid);
    if (it == accounts_.end()) {
        return std::nullopt;
    }
    // Returns a copy taken under the lock.
    return it->second;
}

std::optional<Account> AccountStore::findByEmail(const std::string& email) const {
    std::lock_guard lock(mutex_);
    for (const auto& [uid, a] : accounts_) {
        // Accounts without an address are skipped, so an empty query never matches.
        if (!a.email.empty() && lower(a.email) == lower(email)) {
            return a;
        }
    }
    return std::nullopt;
}

// Each call records a new 40-character code and a link; any type other than PASSWORD_RESET gets
// mode verifyEmail. Codes stay in memory only, as save() does not write them.
OobCode AccountStore::sendOobCode(const std::string& requestType, const std::string& email) {
    std::lock_guard lock(mutex_);
    OobCode code{email, requestType, randomId(40), ""};
    std::string mode = requestType == "PASSWORD_RESET" ? "resetPassword" : "verifyEmail";
    code.link = "http://127.0.0.1/emulator/action?mode=" + mode + "&lang=en&oobCode=" + code.code +
                "&apiKey=fake-api-key";
    oobCodes_.push_back(code);
    return code;
}

std::vector<OobCode> AccountStore::oobCodes() const {
    std::lock_guard lock(mutex_);
    // A copy, so callers read it without holding the lock.
    return oobCodes_;
}

void AccountStore::setCustomClaims(const std::string& uid, const nlohmann::json& claims) {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(uid);
    if (it == accounts_.end()) {
        throw AuthError{400, "USER_NOT_FOUND"};
    }
    // Claims merge key by key: given keys overwrite, the others stay, and a null value is stored
    // as null rather than removing the key.
    for (const auto& [k, v] : claims.items()) {
        it->second.customClaims[k] = v;
    }
    save();
}

std::optional<std::string> AccountStore::uidWithDiscord(const std::string& discordId) const {
    std::lock_guard lock(mutex_);
    for (const auto& [uid, a] : accounts_) {
        // Matches the discordId custom claim, not the discordAccountId field, and returns the
        // first account found; an empty discordId matches an account without that claim.
        if (a.customClaims.value("discordId", "") == discordId) {
            return uid;
        }
    }
    return std::nullopt;
}

bool AccountStore::remove(const std::string& uid) {
    std::lock_guard lock(mutex_);
    if (!accounts_.erase(uid)) {
        return false;
    }
    // Dropping the standing makes its ID tokens read as deleted; every refresh token of the
    // account goes too.
    forgetStanding(uid);
    std::erase_if(refreshTokens_, [&](const auto& e) { return e.second.uid == uid; });
    save();
    return true;
}

// A seed account replaces any account with the same uid and gets a new creation time; without a
// password it keeps whatever hash and salt it came with.
void AccountStore::addSeedAccount(Account account, const std::string& password) {
    std::lock_guard lock(mutex_);
    if (!password.empty()) {
        account.passwordSalt = hexEncode(randomBytes(16));
        account.passwordHash = hexEncode(hashPassword(password, account.passwordSalt));
    }
    account.email = lower(account.email);
    account.createdAtMs = clock_.nowMillis();
    account.validSinceSeconds = account.createdAtMs / 1000;
    accounts_[account.uid] = account;
    noteStanding(account);
    save();
}

// For example, at second 100 validSince becomes 101 and the loop sleeps until the clock reads 101,
// so tokens minted after return carry iat 101 and are current, while those with iat 100 or earlier
// are revoked. The caller holds mutex_, so other calls wait meanwhile.
void AccountStore::revokeSessions(Account& account) {
    account.validSinceSeconds = clock_.nowSeconds() + 1;
    noteStanding(account);
    // Tokens carry whole seconds: one issued in this second could not be told
    // from those just revoked.
    while (clock_.nowSeconds() < account.validSinceSeconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void AccountStore::noteStanding(const Account& account) {
    // Takes only the standing lock, never mutex_, so standingOf can answer while a store operation
    // holds mutex_.
    std::unique_lock lock(standingMutex_);
    standing_[account.uid] = {account.validSinceSeconds, account.disabled};
}

void AccountStore::forgetStanding(const std::string& uid) {
    std::unique_lock lock(standingMutex_);
    standing_.erase(uid);
}

// A missing account reads as deleted before anything else, then disabled, then revoked; an
// issuedAt equal to validSince is current.
TokenStanding AccountStore::standingOf(const std::string& uid, std::int64_t issuedAt) const {
    std::shared_lock lock(standingMutex_);
    auto it = standing_.find(uid);
    if (it == standing_.end()) {
        return TokenStanding::deleted;
    }
    if (it->second.disabled) {
        return TokenStanding::disabled;
    }
    return issuedAt < it->second.validSinceSeconds ? TokenStanding::revoked
                                                   : TokenStanding::current;
}

// Called with mutex_ held. Each sign-in adds a new refresh token while earlier ones stay valid;
// the account passed is updated in place and saved with the token.
SignInResult AccountStore::issue(Account& account, const std::string& provider, bool isNewUser) {
    account.lastLoginAtMs = clock_.nowMillis();
    SignInResult result;
    // 48 random bytes in URL-safe Base64 form the token handed out; only its hash is stored.
    result.refreshToken = base64UrlEncode(randomBytes(48));
    refreshTokens_[hexEncode(sha256(result.refreshToken))] = {account.uid, provider};
    result.idToken = mintIdToken(account, provider);
    result.account = account;
    result.isNewUser = isNewUser;
    save();
    return result;
}

std::string AccountStore::mintIdToken(const Account& account, const std::string& provider) const {
    // iat and exp are whole seconds from the injected clock; auth_time comes from the last
    // sign-in, not from now.
    std::int64_t now = clock_.nowSeconds();
    nlohmann::json identities = nlohmann::json::object();
    if (!account.email.empty()) {
        identities["email"] = {account.email};
    }
    if (!account.googleSub.empty()) {
        identities["google.com"] = {account.googleSub};
    }
    nlohmann::json payload = {
        {"iss", "https://securetoken.google.com/" + projectId_},
        {"aud", projectId_},
        {"auth_time", account.lastLoginAtMs / 1000},
        {"user_id", account.uid},
        {"sub", account.uid},
        {"iat", now},
        {"exp", now + kTokenLifetimeSeconds},
        {"firebase", {{"identities", identities}, {"sign_in_provider", provider}}}};
    if (!account.email.empty()) {
        payload["email"] = account.email;
        payload["email_verified"] = account.emailVerified;
    }
    if (!account.displayName.empty()) {
        payload["name"] = account.displayName;
    }
    for (const auto& [k, v] : account.customClaims.items()) {
        // A custom claim cannot overwrite a field already in the payload, such as sub or email.
        if (!payload.contains(k)) {
            payload[k] = v;
        }
    }
    return key_.signJwt(payload);
}

VerifiedToken AccountStore::verifyIdToken(const std::string& token) const {
    // The signature is checked first, then issuer, audience, a non-empty string subject and
    // integer exp and iat; any failure is INVALID_ID_TOKEN.
    auto payload = key_.verifyJwt(token);
    if (!payload || payload->value("iss", "") != "https://securetoken.google.com/" + projectId_ ||
        payload->value("aud", "") != projectId_ || !(*payload)["sub"].is_string() ||
        (*payload)["sub"].get<std::string>().empty() || !(*payload)["exp"].is_number_integer() ||
        !(*payload)["iat"].is_number_integer()) {
        throw AuthError{400, "INVALID_ID_TOKEN"};
    }
    // A token whose exp equals the current second has already expired. Revocation is not checked
    // here; the returned iat lets a caller ask standingOf.
    if ((*payload)["exp"].get<std::int64_t>() <= clock_.nowSeconds()) {
        throw AuthError{400, "TOKEN_EXPIRED"};
    }
    return {(*payload)["sub"].get<std::string>(), *payload, (*payload)["iat"].get<std::int64_t>()};
}

void AccountStore::save() const {
    // Without a file, nothing is written; otherwise the whole file is rewritten each time,
    // accounts as an array and tokens keyed by hash.
    if (!file_) {
        return;
    }
    nlohmann::json out = {{"accounts", nlohmann::json::array()},
                          {"refreshTokens", nlohmann::json::object()}};
    for (const auto& [uid, a] : accounts_) {
        out["accounts"].push_back(toJson(a));
    }
    for (const auto& [hash, e] : refreshTokens_) {
        out["refreshTokens"][hash] = {{"uid", e.uid}, {"provider", e.provider}};
    }
    writeFileAtomically(*file_, jsonText(out, 1) + "\n", true);
}

void AccountStore::load() {
    // Runs from the constructor before any other call, so it fills the maps and the standing
    // without taking mutex_.
    auto json = readJsonObject(file_, "account");
    if (!json) {
        return;
    }
    for (const auto& item : json->value("accounts", nlohmann::json::array())) {
        Account a = fromJson(item);
        accounts_[a.uid] = a;
        noteStanding(a);
    }
    nlohmann::json tokens = json->value("refreshTokens", nlohmann::json::object());
    for (const auto& [hash, e] : tokens.items()) {
        // A token entry without a provider reads as password.
        refreshTokens_[hash] = {e.value("uid", ""), e.value("provider", "password")};
    }
}

}  // namespace veltrakin::backend
