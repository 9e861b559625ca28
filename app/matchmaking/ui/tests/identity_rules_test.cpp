/*
 * Checks the pure rule functions behind the identity screens, each computed from plain inputs with
 * no window, loop or held service. Wording is looked up through lang, so every case names its
 * locale next to the expected text. Cases are tables run in loops, and the streamed message on
 * each expectation names the failing input. Rules are covered for gate choice, sign-in controls
 * and failure text, Discord sheet display, join-request labels, filtering and badge counts, avatar
 * initials, legal links, diagnostics and version lines, and a listing's row.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/l10n/l.h"
#include "app/matchmaking/domain/activity_taxonomy.h"
#include "app/matchmaking/ui/account_sheet_rules.h"
#include "app/matchmaking/ui/discord_required_rules.h"
#include "app/matchmaking/ui/email_auth_form.h"
#include "app/matchmaking/ui/header_actions_rules.h"
#include "app/matchmaking/ui/login_rules.h"
#include "app/matchmaking/ui/match_requests_rules.h"
#include "app/matchmaking/ui/mine_row_rules.h"
#include "app/matchmaking/ui/shown_text.h"
#include "app/util/format.h"

namespace veltrakin::matchmaking {
namespace {

// Returns the language table for a locale string as a reference from app::lookupL.
const app::L& lang(const char* locale) {
    return app::lookupL(locale);
}

// The user is only looked at once the gate is resolved; before that, even a present user gives
// splash.
TEST(AuthGate, SplashUntilResolvedThenByUser) {
    const AuthUser user{"u1", "", "Nova"};
    EXPECT_EQ(gateChoice(false, nullptr), GateChoice::splash);
    EXPECT_EQ(gateChoice(false, &user), GateChoice::splash);
    EXPECT_EQ(gateChoice(true, nullptr), GateChoice::signIn);
    EXPECT_EQ(gateChoice(true, &user), GateChoice::child);
}

// When idle both buttons are enabled; while Google is pending both are disabled and the busy and
// waiting marks show.
TEST(LoginScreen, ControlsFollowThePendingSignIn) {
    const auto idle = loginControls(Pending::none);
    EXPECT_TRUE(idle.googleEnabled && idle.emailEnabled);
    EXPECT_FALSE(idle.googleBusy || idle.waitingShown);
    const auto busy = loginControls(Pending::google);
    EXPECT_FALSE(busy.googleEnabled || busy.emailEnabled);
    EXPECT_TRUE(busy.googleBusy && busy.waitingShown);
    // Enum names are matched exactly, including the leading underscore for Pending.
    EXPECT_EQ(nameOf(Pending::google), "_Pending.google");
    EXPECT_EQ(nameOf(EmailAuthMode::signUp), "EmailAuthMode.signUp");
}

TEST(LoginScreen, FailureTextLocalisesTwoCodesAndShowsOthersUnchanged) {
    struct Case {
        const char* locale;
        std::string code;
        std::string text;
    };
    // Only two codes are worded; a code with text after a colon and a code in different case both
    // come back unchanged, so matching is exact and case-sensitive.
    const std::vector<Case> cases = {
        {"en", "google_desktop_timeout", "Sign-in did not complete. Try again."},
        {"de", "google_desktop_timeout",
         "Die Anmeldung wurde nicht abgeschlossen. Versuche es erneut."},
        {"fr", "google_desktop_timeout", "La connexion n'a pas abouti. Réessaie."},
        {"es", "google_desktop_timeout", "No se completó el inicio de sesión. Inténtalo de nuevo."},
        {"en", "google_desktop_browser_failed", "Could not open your browser."},
        {"es", "google_desktop_browser_failed", "No se pudo abrir el navegador."},
        {"en", "google_desktop_exchange_failed: network",
         "google_desktop_exchange_failed: network"},
        {"fr", "firebase_user-disabled", "firebase_user-disabled"},
        {"en", "Google_Desktop_Timeout", "Google_Desktop_Timeout"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureText(lang(c.locale), c.code), c.text) << c.locale << " " << c.code;
    }
}

TEST(DiscordRequiredSheet, CodeMap) {
    struct Case {
        const char* locale;
        std::string code;
        std::string text;
    };
    // Only the timeout and browser codes get their own text; every other code, whether from the
    // link flow or from Google, gets the generic sign-in failure text in the chosen language.
    const std::vector<Case> cases = {
        {"en", "desktop_link_timeout", "Linking did not complete. Try again."},
        {"de", "desktop_link_timeout",
         "Die Verknüpfung wurde nicht abgeschlossen. Versuche es erneut."},
        {"en", "desktop_browser_failed", "Could not open your browser."},
        {"fr", "desktop_browser_failed", "Impossible d'ouvrir le navigateur."},
        {"en", "unauthenticated", "Sign in failed. Please try again."},
        {"es", "link_session_lost", "Error al iniciar sesión. Inténtalo de nuevo."},
        {"de", "no_link_ticket", "Anmeldung fehlgeschlagen. Bitte erneut versuchen."},
        {"en", "google_desktop_timeout", "Sign in failed. Please try again."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(discordLinkErrorText(lang(c.locale), c.code), c.text) << c.code;
    }
}

TEST(DiscordRequiredSheet, DisplayTable) {
    const auto& en = lang("en");
    // The arguments are the language, whether a link is in flight, and an optional error code;
    // with neither, the sheet is ready and cancel does not stop a link.
    const auto ready = discordSheetView(en, false, std::nullopt);
    EXPECT_EQ(ready.display, DiscordSheetDisplay::ready);
    EXPECT_EQ(ready.linkLabel, "Link my Discord");
    EXPECT_TRUE(ready.linkEnabled);
    EXPECT_FALSE(ready.waitingShown || ready.errorText || ready.cancelStopsLink);

    const auto linking = discordSheetView(en, true, std::nullopt);
    EXPECT_EQ(linking.display, DiscordSheetDisplay::linking);
    EXPECT_EQ(linking.linkLabel, "Link my Discord");
    EXPECT_FALSE(linking.linkEnabled || linking.errorText);
    EXPECT_TRUE(linking.waitingShown && linking.cancelStopsLink);

    // An error without a link in flight gives failed, with a retry label and the code worded in
    // German.
    const auto failed = discordSheetView(lang("de"), false, "desktop_link_timeout");
    EXPECT_EQ(failed.display, DiscordSheetDisplay::failed);
    EXPECT_EQ(failed.linkLabel, "Erneut versuchen");
    EXPECT_TRUE(failed.linkEnabled);
    EXPECT_FALSE(failed.waitingShown || failed.cancelStopsLink);
    EXPECT_EQ(failed.errorText, "Die Verknüpfung wurde nicht abgeschlossen. Versuche es erneut.");
}

// Builds a request whose status defaults to pending, which is the only status the sheet and the
// badge count.
MatchRequest request(std::string id, std::string uid, std::string name,
                     MatchRequestStatus status = MatchRequestStatus::pending) {
    MatchRequest r;
    r.id = std::move(id);
    r.requesterUid = std::move(uid);
    r.requesterUsername = std::move(name);
    r.status = status;
    return r;
}

TEST(MatchRequestsSheet, RequesterLabels) {
    struct Case {
        const char* locale;
        std::string uid;
        std::string name;
        std::string label;
    };
    // The name is used trimmed, with a no-break space also counting as blank; otherwise a
    // localised word is followed by up to the last four code points after an exact "discord_"
    // prefix, and an empty remainder leaves only the word and a space.
    const std::vector<Case> cases = {
        {"en", "discord_123456789", "  Nova  ", isolatedText("Nova")},
        {"en", "discord_123456789", "", "Player " + isolatedText("6789")},
        {"de", "discord_123456789", " \u00a0", "Spieler " + isolatedText("6789")},
        {"fr", "abc", "", "Joueur " + isolatedText("abc")},
        {"es", "discord_42", "", "Jugador " + isolatedText("42")},
        // The prefix is exact case: only cut to 4.
        {"en", "Discord_123456789", "", "Player " + isolatedText("6789")},
        {"en", "discord_", "", "Player "},
        {"en", "uid😀😀😀😀", "", "Player " + isolatedText("😀😀😀😀")},  // never half a character
        // Another player's name cannot turn the text around it.
        {"en", "discord_1", "\u202Elive\x07", isolatedText("live")},
        {"en", "discord_123456789", "\u202E\x07", "Player " + isolatedText("6789")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(requesterLabel(lang(c.locale), request("r", c.uid, c.name)), c.label) << c.uid;
    }
}

TEST(MatchRequestsSheet, ShowsPendingRequestsNotAnsweredHere) {
    using S = MatchRequestStatus;
    // visibleRequests keeps pending requests whose ids are not in the answered set, in list order,
    // so here "c" is dropped as answered and "b", "d", "e" as not pending.
    const std::vector<MatchRequest> listed = {
        request("a", "u1", "A"),
        request("b", "u2", "B", S::approved),
        request("c", "u3", "C"),
        request("d", "u4", "D", S::denied),
        request("e", "u5", "E", S::expired),
        request("f", "u6", "F"),
    };
    std::vector<std::string> ids;
    for (const auto& r : visibleRequests(listed, {"c"})) {
        ids.push_back(r.id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "f"}));
    EXPECT_TRUE(visibleRequests(listed, {"a", "c", "f"}).empty());
    // A new sheet starts with no answered ids: the request shows again.
    EXPECT_EQ(visibleRequests(listed, {}).size(), 3u);
}

TEST(RequestsAction, CountsPendingAndCapsTheBadge) {
    using S = MatchRequestStatus;
    // pendingCount is not capped, counting all 1000 pending copies below; only badgeText caps,
    // showing "999+" from 1000 and an empty string for zero.
    EXPECT_EQ(pendingCount({request("a", "u", "", S::approved), request("b", "u", "", S::denied),
                            request("c", "u", "", S::expired)}),
              0u);
    EXPECT_EQ(pendingCount({request("a", "u", ""), request("b", "u", "", S::approved)}), 1u);
    std::vector<MatchRequest> many(1000, request("x", "u", ""));
    many.push_back(request("y", "u", "", S::denied));
    EXPECT_EQ(pendingCount(many), 1000u);

    struct Case {
        std::size_t count;
        std::string badge;
    };
    const std::vector<Case> cases = {
        {0, ""}, {1, "1"}, {999, "999"}, {1000, "999+"}, {12345, "999+"}};
    for (const auto& c : cases) {
        EXPECT_EQ(badgeText(c.count), c.badge) << c.count;
    }
}

TEST(AccountAction, AvatarInitialIsTheFirstCodePointInUpperCase) {
    struct Case {
        std::string name;
        std::string initial;
    };
    // Empty gives "?"; letters are upper-cased, accents included, and "ß" becomes "SS"; an emoji
    // is kept whole; a leading space is not skipped and digits are unchanged.
    const std::vector<Case> cases = {
        {"", "?"},       {"nova", "N"},  {"Nova", "N"},  {"élise", "É"},
        {"😀pilot", "😀"}, {"ßeta", "SS"}, {" nova", " "}, {"42", "4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(avatarInitial(c.name), c.initial) << c.name;
    }
    // The label joins the localised phrase and the name, even when the name is empty.
    EXPECT_EQ(accountButtonLabel(lang("en"), "Nova"), "Open account, Nova");
    EXPECT_EQ(accountButtonLabel(lang("es"), ""), "Abrir la cuenta, ");
}

TEST(LegalLinks, FrenchPagesOnlyForFrench) {
    const std::string host = "www.maker.example";
    struct Case {
        std::string locale;
        std::string legal;
        std::string privacy;
    };
    const std::string fr = "https://www.maker.example/veltrakin-mentions-legales.html";
    const std::string frPrivacy = "https://www.maker.example/veltrakin-confidentialite.html";
    const std::string other = "https://www.maker.example/veltrakin-mentions-legales-en.html";
    const std::string otherPrivacy = "https://www.maker.example/veltrakin-confidentialite-en.html";
    // French pages go to locales whose language part is fr with either separator; "en-FR", with
    // English language and French region, gets the other pages.
    const std::vector<Case> cases = {
        {"fr", fr, frPrivacy},          {"fr-CA", fr, frPrivacy},    {"fr_BE", fr, frPrivacy},
        {"de", other, otherPrivacy},    {"en", other, otherPrivacy}, {"es", other, otherPrivacy},
        {"en-FR", other, otherPrivacy},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(legalUrl(c.locale, host), c.legal) << c.locale;
        EXPECT_EQ(privacyUrl(c.locale, host), c.privacy) << c.locale;
    }
}

TEST(AccountSheet, DiagnosticsAndVersionLineUseTheBuildNumber) {
    // The header line always ends in a newline and the log is appended as given, with no newline
    // added after it.
    EXPECT_EQ(copiedDiagnostics(15, ""), "Veltrakin build 15\n");
    EXPECT_EQ(copiedDiagnostics(16, "line 1\nline 2"), "Veltrakin build 16\nline 1\nline 2");
    struct Case {
        const char* locale;
        std::string line;
    };
    const std::vector<Case> cases = {{"en", "PC version 15"},
                                     {"de", "PC-Version 15"},
                                     {"fr", "Version PC 15"},
                                     {"es", "Versión PC 15"}};
    for (const auto& c : cases) {
        EXPECT_EQ(versionLine(lang(c.locale), 15), c.line) << c.locale;
    }
}

TEST(AccountSheet, MineRowNamesTheActivityAndTheAge) {
    Listing listing;
    // With createdAt at the epoch and now five minutes later the age is fixed; the expectation
    // calls relativeFromNow itself, so the wording of the age is not hard-coded here.
    listing.createdAt = instantFromMillis(0);
    const auto now = std::chrono::system_clock::time_point(std::chrono::minutes(5));
    listing.activity = activities().front().key;
    EXPECT_EQ(mineRowActivity(listing), activities().front().label);
    // A key missing from the taxonomy is shown as-is instead of a label.
    listing.activity = "not-in-the-taxonomy";
    EXPECT_EQ(mineRowActivity(listing), "not-in-the-taxonomy");
    EXPECT_EQ(mineRowDetail(lang("en"), listing, now),
              "not-in-the-taxonomy · " + app::relativeFromNow(lang("en"), listing.createdAt, now));
}

}  // namespace
}  // namespace veltrakin::matchmaking
