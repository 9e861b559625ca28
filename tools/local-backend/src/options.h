#pragma once

#include <optional>
#include <string>
#include <vector>

namespace veltrakin::backend {

struct Options {
    std::string project = "demo-veltrakin";
    int authPort = 9099;
    int firestorePort = 8080;
    int functionsPort = 5001;
    int pagesPort = 9200;
    std::string seedFile;
    std::string dataDir;
    std::string tlsCert;
    std::string tlsKey;
    // Show Approve and Deny buttons on the simulated consent pages instead of
    // approving at once.
    bool promptConsent = false;
    // Answer failed password sign-ins with INVALID_LOGIN_CREDENTIALS, as a
    // project with e-mail enumeration protection does.
    bool enumerationProtection = false;
    std::string googleClientId =
        "480302117745-o17k8tpfjbpquqmyc8c0sya341prir91.apps.googleusercontent.com";
    std::string googleClientSecret = "GOCSPX-PlaceholderVeltrakinSecret00";
    std::string googleAccount = "pilot.demo@gmail.com";
    // Empty: any client id is accepted by the Discord page.
    std::string discordClientId;
    // How long a client may take to send a request head, from the moment it
    // connects or, on a kept-alive connection, begins its next request.
    int headTimeoutMs = 10'000;
    // "--help" or "-h": print the usage and stop.
    bool help = false;
    bool tls() const { return !tlsCert.empty(); }
};

// Parses the command line; throws std::invalid_argument with a message for the user.
Options parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace veltrakin::backend
