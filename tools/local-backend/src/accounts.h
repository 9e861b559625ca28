#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "clock.h"
#include "crypto.h"

namespace veltrakin::backend {

// An error of the Identity Toolkit or Secure Token service: its message text
// ("EMAIL_EXISTS", "WEAK_PASSWORD : Password should be at least 6 characters", …).
struct AuthError {
    int httpStatus;
    std::string message;
};

struct Account {
    std::string uid;
    std::string email;
    std::string displayName;
    std::string passwordHash;  // hex; empty: no password
    std::string passwordSalt;  // hex
    bool emailVerified = false;
    bool disabled = false;
    std::string googleSub;
    std::int64_t createdAtMs = 0;
    std::int64_t lastLoginAtMs = 0;
    std::int64_t passwordUpdatedAtMs = 0;
    // ID tokens issued (iat) before this second are refused: the sessions
    // before it were revoked. Starts at the account's creation.
    std::int64_t validSinceSeconds = 0;
    nlohmann::json customClaims = nlohmann::json::object();
    // The Discord identity the simulated authorisation page signs this player in as.
    std::string discordAccountId;
    std::string discordAccountName;
    // Failed password attempts, for the temporary lock.
    int failedAttempts = 0;
    std::int64_t lockedUntilMs = 0;
};

struct OobCode {
    std::string email;
    std::string requestType;
    std::string code;
    std::string link;
};

// A checked ID token of this back end.
struct VerifiedToken {
    std::string uid;
    nlohmann::json claims;
    std::int64_t issuedAt = 0;  // "iat", seconds
};

// Whether a well-signed, unexpired ID token still stands for its account.
enum class TokenStanding { current, revoked, deleted, disabled };

struct SignInResult {
    Account account;
    std::string idToken;
    std::string refreshToken;
    bool isNewUser = false;
};

class AccountStore {
  public:
    AccountStore(Clock& clock, std::string projectId, SigningKey key,
                 std::optional<std::filesystem::path> file);

    const std::string& projectId() const { return projectId_; }
    const SigningKey& key() const { return key_; }

    SignInResult signUp(const std::string& email, const std::string& password,
                        const std::string& displayName);
    SignInResult signInWithPassword(const std::string& email, const std::string& password,
                                    bool enumerationProtection);
    // A Google identity: the account with that Google id, else the one with that
    // e-mail (linked to Google), else a new one.
    SignInResult signInWithGoogle(const std::string& sub, const std::string& email,
                                  const std::string& name);
    // New ID token (with the claims as they are now) and a rotated refresh token.
    SignInResult refresh(const std::string& refreshToken);
    std::optional<Account> find(const std::string& uid) const;
    std::optional<Account> findByEmail(const std::string& email) const;
    OobCode sendOobCode(const std::string& requestType, const std::string& email);
    std::vector<OobCode> oobCodes() const;
    void setCustomClaims(const std::string& uid, const nlohmann::json& claims);
    // The uid that carries the claim "discordId" = id, if any.
    std::optional<std::string> uidWithDiscord(const std::string& discordId) const;
    bool remove(const std::string& uid);
    void addSeedAccount(Account account, const std::string& password);

    // Throws AuthError: INVALID_ID_TOKEN, TOKEN_EXPIRED. Checks the token
    // alone; standingOf() then says whether its account still accepts it.
    VerifiedToken verifyIdToken(const std::string& token) const;
    // The one check every service makes of a caller's token: refused when the
    // account is gone or disabled, or when the token was issued before the
    // account's sessions were revoked. A hash lookup under a shared lock, so
    // listeners may ask on every change.
    TokenStanding standingOf(const std::string& uid, std::int64_t issuedAt) const;
    TokenStanding standingOf(const VerifiedToken& token) const {
        return standingOf(token.uid, token.issuedAt);
    }

    static constexpr std::int64_t kTokenLifetimeSeconds = 3600;

  private:
    SignInResult issue(Account& account, const std::string& provider, bool isNewUser);
    std::string mintIdToken(const Account& account, const std::string& provider) const;
    std::string newUid() const;
    // Refuses every ID token issued so far; waits for the next second so that
    // the tokens issued after it are accepted (times are whole seconds).
    void revokeSessions(Account& account);
    // Keeps `standing_` in step with the account (mutex_ held).
    void noteStanding(const Account& account);
    void forgetStanding(const std::string& uid);
    void save() const;
    void load();

    Clock& clock_;
    std::string projectId_;
    SigningKey key_;
    std::optional<std::filesystem::path> file_;

    mutable std::mutex mutex_;
    std::map<std::string, Account> accounts_;
    // Refresh tokens are kept only as their SHA-256 (hex) → uid and provider.
    struct RefreshEntry {
        std::string uid;
        std::string provider;
    };
    std::map<std::string, RefreshEntry> refreshTokens_;
    std::vector<OobCode> oobCodes_;

    // What standingOf() needs of each account, under its own lock (taken after
    // mutex_ when both are held) so that a check never waits for a file write.
    struct Standing {
        std::int64_t validSinceSeconds = 0;
        bool disabled = false;
    };
    mutable std::shared_mutex standingMutex_;
    std::unordered_map<std::string, Standing> standing_;
};

}  // namespace veltrakin::backend
