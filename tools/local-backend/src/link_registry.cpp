/*
 * Keeps the in-memory secrets of the sign-in and linking flows behind one mutex; every method
 * holds it for its whole body, so any server thread may call them. Tickets are marked used but
 * stay in their map. Discord and Google codes are erased on their first take, whether or not it
 * succeeds. Access tokens and presence have no lifetime here.
 */
#include "link_registry.h"

#include "crypto.h"

namespace veltrakin::backend {

std::string LinkRegistry::issueTicket(TicketHolder holder) {
    std::lock_guard lock(mutex_);
    // 24 random bytes give a 32-character base64url ticket, which needs no escaping in a URL.
    std::string ticket = base64UrlEncode(randomBytes(24));
    tickets_[ticket] = {std::move(holder), clock_.now()};
    return ticket;
}

std::optional<std::string> LinkRegistry::ticketOwner(const std::string& ticket) const {
    std::lock_guard lock(mutex_);
    auto it = tickets_.find(ticket);
    // This only reads, so a valid ticket stays takeable. Expiry is strict: exactly kTicketLifetime
    // (600,000,000 µs) after issue, the ticket still counts.
    if (it == tickets_.end() || it->second.used ||
        clock_.now() - it->second.issuedAt > kTicketLifetime) {
        return std::nullopt;
    }
    return it->second.holder.uid;
}

LinkRegistry::TicketCheck LinkRegistry::takeTicket(const std::string& ticket,
                                                   TicketHolder& holder) {
    std::lock_guard lock(mutex_);
    auto it = tickets_.find(ticket);
    // The checks run in this order, so a ticket that is both used and old reports used. holder is
    // written only on ok.
    if (it == tickets_.end()) {
        return TicketCheck::unknown;
    }
    if (it->second.used) {
        return TicketCheck::used;
    }
    if (clock_.now() - it->second.issuedAt > kTicketLifetime) {
        return TicketCheck::expired;
    }
    it->second.used = true;
    holder = it->second.holder;
    return TicketCheck::ok;
}

std::string LinkRegistry::issueDiscordCode(DiscordCode code) {
    std::lock_guard lock(mutex_);
    std::string id = randomId(30);
    code.issuedAt = clock_.now();
    discordCodes_[id] = std::move(code);
    return id;
}

std::optional<LinkRegistry::DiscordCode> LinkRegistry::takeDiscordCode(const std::string& code,
                                                                       const std::string& state) {
    std::lock_guard lock(mutex_);
    auto it = discordCodes_.find(code);
    if (it == discordCodes_.end()) {
        return std::nullopt;
    }
    DiscordCode found = it->second;
    // The code is erased before the state and age checks, so a code presented with the wrong state
    // is gone for good.
    discordCodes_.erase(it);
    if (found.state != state || clock_.now() - found.issuedAt > kCodeLifetime) {
        return std::nullopt;
    }
    return found;
}

std::string LinkRegistry::issueGoogleCode(GoogleCode code) {
    std::lock_guard lock(mutex_);
    std::string id = "4/0" + randomId(60);
    code.issuedAt = clock_.now();
    googleCodes_[id] = std::move(code);
    return id;
}

std::optional<LinkRegistry::GoogleCode> LinkRegistry::takeGoogleCode(const std::string& code) {
    std::lock_guard lock(mutex_);
    auto it = googleCodes_.find(code);
    if (it == googleCodes_.end()) {
        return std::nullopt;
    }
    GoogleCode found = it->second;
    googleCodes_.erase(it);
    // Google codes carry no state to match; once found, only their age decides.
    if (clock_.now() - found.issuedAt > kCodeLifetime) {
        return std::nullopt;
    }
    return found;
}

void LinkRegistry::rememberAccessToken(const std::string& token, GoogleIdentity who) {
    std::lock_guard lock(mutex_);
    // Remembering a token again replaces its earlier identity; nothing here removes tokens.
    accessTokens_[token] = std::move(who);
}

std::optional<LinkRegistry::GoogleIdentity> LinkRegistry::accessTokenOwner(
    const std::string& token) const {
    std::lock_guard lock(mutex_);
    auto it = accessTokens_.find(token);
    if (it == accessTokens_.end()) {
        return std::nullopt;
    }
    return it->second;
}

void LinkRegistry::setPresent(const std::string& channelId, const std::string& uid, bool present) {
    std::lock_guard lock(mutex_);
    if (present) {
        // Presence is a set of (channel, player) pairs, so marking present twice, or absent when
        // not present, changes nothing.
        present_.insert({channelId, uid});
    } else {
        present_.erase({channelId, uid});
    }
}

bool LinkRegistry::isPresent(const std::string& channelId, const std::string& uid) const {
    std::lock_guard lock(mutex_);
    return present_.count({channelId, uid}) > 0;
}

}  // namespace veltrakin::backend
