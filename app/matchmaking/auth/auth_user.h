// The signed-in identity every crew screen listens to.
#pragma once

#include <string>

namespace veltrakin::matchmaking {

struct AuthUser {
    std::string uid;
    // The linked Discord user id; empty when no Discord account is linked.
    std::string discordId;
    // The Discord user name, else the Firebase display name, else empty.
    std::string discordUsername;

    bool hasDiscord() const { return !discordId.empty(); }
};

}  // namespace veltrakin::matchmaking
