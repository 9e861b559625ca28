#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "clock.h"

namespace veltrakin::backend {

// Short-lived, single-use secrets of the sign-in and linking flows, and the
// simulated Discord voice presence. Kept in memory only: a restart ends every
// flow in progress.
class LinkRegistry {
  public:
    static constexpr Micros kTicketLifetime = 10LL * 60 * 1'000'000;
    static constexpr Micros kCodeLifetime = 5LL * 60 * 1'000'000;

    explicit LinkRegistry(Clock& clock) : clock_(clock) {}

    // Discord link tickets, bound to the player who asked and to the issue
    // time ("iat") of the ID token they asked with.
    struct TicketHolder {
        std::string uid;
        std::int64_t tokenIssuedAt = 0;
    };
    std::string issueTicket(TicketHolder holder);
    std::optional<std::string> ticketOwner(const std::string& ticket) const;  // still valid only
    enum class TicketCheck { ok, unknown, used, expired };
    TicketCheck takeTicket(const std::string& ticket, TicketHolder& holder);

    struct DiscordCode {
        std::string state;
        std::string redirectUri;
        std::string discordId;
        std::string username;
        Micros issuedAt = 0;
    };
    std::string issueDiscordCode(DiscordCode code);
    // Takes the code (single use) when it was issued for exactly this state and is fresh.
    std::optional<DiscordCode> takeDiscordCode(const std::string& code, const std::string& state);

    struct GoogleCode {
        std::string clientId;
        std::string redirectUri;
        std::string challenge;
        std::string email;
        std::string sub;
        std::string name;
        Micros issuedAt = 0;
    };
    std::string issueGoogleCode(GoogleCode code);
    // Removes the code whatever comes next: a code is tried once.
    std::optional<GoogleCode> takeGoogleCode(const std::string& code);
    struct GoogleIdentity {
        std::string sub, email, name;
    };
    void rememberAccessToken(const std::string& token, GoogleIdentity who);
    std::optional<GoogleIdentity> accessTokenOwner(const std::string& token) const;

    void setPresent(const std::string& channelId, const std::string& uid, bool present);
    bool isPresent(const std::string& channelId, const std::string& uid) const;

  private:
    Clock& clock_;
    mutable std::mutex mutex_;
    struct Ticket {
        TicketHolder holder;
        Micros issuedAt;
        bool used = false;
    };
    std::map<std::string, Ticket> tickets_;
    std::map<std::string, DiscordCode> discordCodes_;
    std::map<std::string, GoogleCode> googleCodes_;
    std::map<std::string, GoogleIdentity> accessTokens_;
    std::set<std::pair<std::string, std::string>> present_;
};

}  // namespace veltrakin::backend
