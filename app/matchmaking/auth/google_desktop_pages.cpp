/*
 * Builds the two fixed pages the browser shows after the Google redirect, one for success and one
 * for failure, each a small dark-styled HTML document with a heading, a French paragraph and an
 * English one.
 */
#include "app/matchmaking/auth/google_desktop_pages.h"

namespace veltrakin::matchmaking {
namespace {

// The texts are inserted as they stand without HTML escaping; only the two constant pages below
// call this.
std::string page(const std::string& heading, const std::string& french,
                 const std::string& english) {
    return "<!doctype html>\n"
           "<html lang=\"fr\">\n"
           "<head>\n"
           "<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>Veltrakin</title>\n"
           "<style>\n"
           "html,body{margin:0;background:#0b0f14;color:#e6edf3;"
           "font-family:system-ui,-apple-system,\"Segoe UI\",Roboto,sans-serif}\n"
           "main{max-width:420px;margin:0 auto;padding:24px;text-align:center}\n"
           "h1{font-size:20px}\n"
           "p{font-size:15px;line-height:1.4;color:#9aa7b4}\n"
           "</style>\n"
           "</head>\n"
           "<body>\n"
           "<main>\n"
           "<h1>" +
           heading +
           "</h1>\n"
           "<p>" +
           french +
           "</p>\n"
           "<p lang=\"en\">" +
           english +
           "</p>\n"
           "</main>\n"
           "</body>\n"
           "</html>\n";
}

}  // namespace

const std::string& googleDesktopSuccessPage() {
    // Built once on first use as a function-local static and then returned by reference, so every
    // answer shares the same string.
    static const std::string kPage =
        page("Connexion réussie", "Retourne dans Veltrakin, tu peux fermer cet onglet.",
             "Signed in. Go back to Veltrakin, you can close this tab.");
    return kPage;
}

const std::string& googleDesktopFailurePage() {
    // The failure page is served for a state mismatch, a provider error, a missing code and
    // repeated callbacks, and only tells the user to go back and retry.
    static const std::string kPage =
        page("Connexion non aboutie",
             "Retourne dans Veltrakin pour réessayer. Tu peux fermer cet onglet.",
             "Sign-in not completed. Go back to Veltrakin to try again. You can close this tab.");
    return kPage;
}

}  // namespace veltrakin::matchmaking
