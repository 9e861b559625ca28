/*
 * Turns the command-line arguments into an Options value and holds the usage text that describes
 * them. parseOptions walks the arguments once. Each flag either sets a boolean or takes the next
 * argument through helpers that check the value. The combination of options is checked only after
 * the walk. Every problem comes out as std::invalid_argument, with a message meant for the user.
 */
#include "options.h"

#include <stdexcept>

namespace veltrakin::backend {

std::string usage() {
    return "usage: veltrakin-local-backend [options]\n"
           "  --project ID              project id (demo-veltrakin)\n"
           "  --auth-port N             Identity Toolkit, Secure Token and test hooks (9099)\n"
           "  --firestore-port N        Firestore gRPC (8080)\n"
           "  --functions-port N        callable functions and discordCallback (5001)\n"
           "  --pages-port N            Google and Discord authorisation pages (9200)\n"
           "                            0 picks a free port\n"
           "  --seed FILE               accounts and documents to start with\n"
           "  --data DIR                keep state in DIR across restarts\n"
           "  --tls-cert FILE --tls-key FILE   serve every port over TLS\n"
           "  --prompt-consent          show Approve and Deny on the consent pages\n"
           "  --enumeration-protection  answer failed sign-ins with INVALID_LOGIN_CREDENTIALS\n"
           "  --google-client-id ID --google-client-secret SECRET\n"
           "  --google-account EMAIL    Google account the page signs in as by default\n"
           "  --discord-client-id ID    only this client id is accepted by the Discord page\n"
           "  --head-timeout-ms N       time a client has to send a request head (10000)\n"
           "  --help                    print this text\n";
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    // Returns the argument after the flag and advances i past it, so the loop's own ++i then lands
    // on the next flag. A flag in last place has no value and throws.
    auto value = [&](std::size_t& i) -> const std::string& {
        if (i + 1 >= args.size()) {
            throw std::invalid_argument(args[i] + " needs a value");
        }
        return args[++i];
    };
    // The whole text must be a number from 0 to 65535. A stoi failure leaves p at -1, so it falls
    // into the same rejection. For "80x", stoi reads 80 but used is 2, not 3, so it is refused.
    auto port = [&](std::size_t& i) {
        const std::string& text = value(i);
        std::size_t used = 0;
        int p = -1;
        try {
            p = std::stoi(text, &used);
        } catch (const std::exception&) {
        }
        if (used != text.size() || p < 0 || p > 65535) {
            throw std::invalid_argument("not a port: " + text);
        }
        return p;
    };
    // Same checks as for ports, but the range is 1 to 3600000. The text is parsed as a long, so
    // values beyond that range are refused before the cast to int.
    auto milliseconds = [&](std::size_t& i) {
        const std::string& text = value(i);
        std::size_t used = 0;
        long n = -1;
        try {
            n = std::stol(text, &used);
        } catch (const std::exception&) {
        }
        if (used != text.size() || n < 1 || n > 3'600'000) {
            throw std::invalid_argument("not a time from 1 to 3600000 milliseconds: " + text);
        }
        return static_cast<int>(n);
    };
    // A flag given twice keeps its last value, since each match simply overwrites the field.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Returns at once, so any later arguments, even unknown ones, are never looked at, and the
        // checks after the loop are skipped.
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        } else if (a == "--project") {
            o.project = value(i);
        } else if (a == "--auth-port") {
            o.authPort = port(i);
        } else if (a == "--firestore-port") {
            o.firestorePort = port(i);
        } else if (a == "--functions-port") {
            o.functionsPort = port(i);
        } else if (a == "--pages-port") {
            o.pagesPort = port(i);
        } else if (a == "--seed") {
            o.seedFile = value(i);
        } else if (a == "--data") {
            o.dataDir = value(i);
        } else if (a == "--tls-cert") {
            o.tlsCert = value(i);
        } else if (a == "--tls-key") {
            o.tlsKey = value(i);
        } else if (a == "--prompt-consent") {
            o.promptConsent = true;
        } else if (a == "--enumeration-protection") {
            o.enumerationProtection = true;
        } else if (a == "--google-client-id") {
            o.googleClientId = value(i);
        } else if (a == "--google-client-secret") {
            o.googleClientSecret = value(i);
        } else if (a == "--google-account") {
            o.googleAccount = value(i);
        } else if (a == "--discord-client-id") {
            o.discordClientId = value(i);
        } else if (a == "--head-timeout-ms") {
            o.headTimeoutMs = milliseconds(i);
        } else {
            throw std::invalid_argument("unknown option: " + a);
        }
    }
    // Either both TLS files are named or neither; this matters because tls() looks only at the
    // certificate.
    if (o.tlsCert.empty() != o.tlsKey.empty()) {
        throw std::invalid_argument("--tls-cert and --tls-key go together");
    }
    // An empty id, which --project "" can produce, is refused, as is any id containing '/'.
    if (o.project.empty() || o.project.find('/') != std::string::npos) {
        throw std::invalid_argument("not a project id: " + o.project);
    }
    return o;
}

}  // namespace veltrakin::backend
