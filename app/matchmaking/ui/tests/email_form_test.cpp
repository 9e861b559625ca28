/*
 * Checks the parts under the e-mail page that run without a window: the address pattern, UTF-16
 * counting and code-point cutting, EmailAuthForm's validation, request and failure placement, the
 * wording of each code per language, and ResetDialogForm's send, cancel and finish cycle. The
 * forms store messages as codes, and the tests turn them into text only through emailMessage or
 * resetFailureText with a language table. Each validation case builds a new form through
 * validated, so no case sees another case's state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/l10n/l.h"
#include "app/matchmaking/ui/email_auth_form.h"
#include "app/matchmaking/ui/email_pattern.h"
#include "app/matchmaking/ui/text_units.h"

namespace veltrakin::matchmaking {
namespace {

const app::L& en() {
    return app::lookupL("en");
}

// Each address is checked on its own through matchesEmailPattern. The trailing cases show how
// white space and the end anchor are treated at the edge of the string.
TEST(EmailPattern, MatchesWhatThePatternSays) {
    struct Case {
        std::string address;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"pilot@example.com", true},
        {"first.last@mail.example.org", true},
        {"a..b.@example.com", true},  // dots before the "@" are not restricted
        {"pilöt@exämple.de", true},
        {"😀@example.com", true},
        {"pilot@localhost", false},  // no dot after the "@"
        {"pilot@.example.com", false},
        {"pilot@example..com", false},
        {"pilot@example.com.", false},
        {"pilot@exa@mple.com", false},
        {"@example.com", false},
        {"pilot@", false},
        {"pilot", false},
        {"", false},
        {"pi lot@example.com", false},
        {"pilot@exa\u00a0mple.com", false},  // no-break space
        {"pilot@example.com\u3000", false},  // ideographic space
        {"pilot@example.com\ufeff", false},  // ECMAScript counts U+FEFF as white space
        {"pilot@example.com\n", false},      // "$" does not match before a final line feed
        {"pilot@example.com\u0085", true},   // NEL is not in ECMAScript's "\s"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesEmailPattern(c.address), c.matches) << c.address;
    }
    // This pins the length of the pattern text, so any edit to kEmailPattern fails here until the
    // cases above have been checked again.
    EXPECT_EQ(kEmailPattern.size(), 31u);
}

// The local part is 2^20 'a' bytes. The labels string is "a@" followed by 2^19 "b." pairs, which
// makes 1,048,578 bytes. It ends on a dot, so it must fail. Adding one "c" gives the last label a
// character, and then it matches.
TEST(EmailPattern, HugeInputsAreDecidedInOnePass) {
    const std::string local(1 << 20, 'a');
    EXPECT_TRUE(matchesEmailPattern(local + "@example.com"));
    EXPECT_FALSE(matchesEmailPattern(local));
    std::string labels = "a@";
    for (int i = 0; i < (1 << 19); ++i) {
        labels += "b.";
    }
    EXPECT_FALSE(matchesEmailPattern(labels));
    EXPECT_TRUE(matchesEmailPattern(labels + "c"));
}

// Lengths are in UTF-16 units: "é" is one unit and "😀" is a surrogate pair, so two.
// lastCodePoints("ab😀cd", 3) takes the last three code points and keeps the emoji whole. Asking
// for more code points than exist returns the whole string.
TEST(TextUnits, CountsAndCutsByCodePoint) {
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length("é"), 1u);
    EXPECT_EQ(utf16Length("😀"), 2u);
    EXPECT_EQ(utf16Length("\xff\xfe"), 2u);  // invalid bytes count one each
    EXPECT_EQ(firstCodePoint("😀x"), "😀");
    EXPECT_EQ(firstCodePoint("\xf0\x9f"), "\xf0");  // a cut sequence yields one byte
    EXPECT_EQ(lastCodePoints("ab😀cd", 3), "😀cd");
    EXPECT_EQ(lastCodePoints("ab", 4), "ab");
}

// The inputs of one validation case. All three fields are always set, even in sign-in mode.
struct Form {
    EmailAuthMode mode;
    std::string email;
    std::string password;
    std::string confirm;
};

// Builds a new form in the case's mode, fills every field, runs validate and returns the resulting
// messages. When ok is given, it also receives validate's result.
EmailFormMessages validated(const Form& f, bool* ok = nullptr) {
    EmailAuthForm form(f.mode);
    form.setEmail(f.email);
    form.setPassword(f.password);
    form.setConfirm(f.confirm);
    const bool passed = form.validate();
    if (ok) {
        *ok = passed;
    }
    return form.messages();
}

// Each case gives the expected code for each field, or none. validate must pass exactly when no
// field has a code.
TEST(EmailAuthForm, ValidateGivesOneCodePerField) {
    using M = EmailAuthMode;
    // Short names for the local codes, so each case fits on one line.
    const std::string e(kLocalEmailEmpty), f(kLocalEmailFormat), p(kLocalPasswordEmpty),
        s(kLocalPasswordShort), c(kLocalConfirmMismatch);
    struct Case {
        const char* name;
        Form form;
        std::optional<std::string> email, password, confirm;
    };
    // The counts are in UTF-16 units: "123456😀" is six digits plus a two-unit emoji, which is 8,
    // so it passes. A blank made of spaces and a no-break space counts as empty. A confirmation
    // mismatch is reported only when the password itself passes. The password is kept as typed, so
    // " 123456 " counts 8.
    const std::vector<Case> cases = {
        {"empty form", {M::signIn, "", "", ""}, e, p, {}},
        {"blank address", {M::signIn, " \u00a0 ", "x", ""}, e, {}, {}},
        {"blanks around a valid address",
         {M::signIn, " \tpilot@example.com\u00a0 ", "x", ""},
         {},
         {},
         {}},
        {"no dot after the at", {M::signIn, "pilot@example", "x", ""}, f, {}, {}},
        {"no-break space inside", {M::signIn, "pilot@exa\u00a0mple.com", "x", ""}, f, {}, {}},
        {"one-character sign-in password", {M::signIn, "pilot@example.com", "x", ""}, {}, {}, {}},
        {"seven units on sign-up",
         {M::signUp, "pilot@example.com", "1234567", "1234567"},
         {},
         s,
         {}},
        {"eight units on sign-up",
         {M::signUp, "pilot@example.com", "12345678", "12345678"},
         {},
         {},
         {}},
        {"an emoji counts two", {M::signUp, "pilot@example.com", "123456😀", "123456😀"}, {}, {}, {}},
        {"mismatch with a good password",
         {M::signUp, "pilot@example.com", "12345678", "1234567"},
         {},
         {},
         c},
        {"mismatch hidden behind a short password",
         {M::signUp, "pilot@example.com", "1234567", "x"},
         {},
         s,
         {}},
        {"mismatch hidden behind an empty password",
         {M::signUp, "pilot@example.com", "", "x"},
         {},
         p,
         {}},
        {"sign-in ignores the confirmation",
         {M::signIn, "pilot@example.com", "x", "y"},
         {},
         {},
         {}},
        {"password not trimmed",
         {M::signUp, "pilot@example.com", " 123456 ", " 123456 "},
         {},
         {},
         {}},
    };
    for (const auto& k : cases) {
        bool ok = false;
        const auto messages = validated(k.form, &ok);
        EXPECT_EQ(messages.emailError, k.email) << k.name;
        EXPECT_EQ(messages.passwordError, k.password) << k.name;
        EXPECT_EQ(messages.confirmError, k.confirm) << k.name;
        // ok has to agree with the messages: false whenever any of the three fields has a code.
        EXPECT_EQ(ok, !k.email && !k.password && !k.confirm) << k.name;
    }
}

// Leading blanks, including an em space, and a trailing line feed are cut from the address. The
// password in the request keeps its spaces.
TEST(EmailAuthForm, SendsTheTrimmedAddressAndTheUntrimmedPassword) {
    EmailAuthForm form(EmailAuthMode::signIn);
    form.setEmail("\u2003 pilot@example.com \n");
    form.setPassword(" secret ");
    ASSERT_TRUE(form.validate());
    const auto request = form.request();
    EXPECT_EQ(request.mode, EmailAuthMode::signIn);
    EXPECT_EQ(request.email, "pilot@example.com");
    EXPECT_EQ(request.password, " secret ");
}

// Some codes go to the email field, one goes to the password field, and the rest go to the banner.
// Only codes outside the known email set also fill bannerDetail.
TEST(EmailAuthForm, ReportFailurePlacesEachCode) {
    struct Case {
        std::string code;
        bool email, password, banner, detail;
    };
    const std::vector<Case> cases = {
        {"email_invalid", true, false, false, false},
        {"email_in_use", true, false, false, false},
        {"email_weak_password", false, true, false, false},
        {"email_bad_credentials", false, false, true, false},
        {"email_too_many_requests", false, false, true, false},
        {"email_network", false, false, true, false},
        {"email_user_disabled", false, false, true, false},
        {"firebase_quota-exceeded", false, false, true, true},
        {"email_signin_unexpected: boom", false, false, true, true},
    };
    for (const auto& c : cases) {
        EmailAuthForm form(EmailAuthMode::signUp);
        // On an empty sign-up form, validate first sets the email and password errors. The
        // has_value checks below then show that reportFailure replaces those messages instead of
        // adding to them.
        form.validate();  // every field message set before the failure arrives
        form.reportFailure(c.code);
        const auto& m = form.messages();
        EXPECT_EQ(m.emailError == c.code, c.email) << c.code;
        EXPECT_EQ(m.passwordError == c.code, c.password) << c.code;
        EXPECT_FALSE(m.confirmError) << c.code;
        EXPECT_EQ(m.bannerCode == c.code, c.banner) << c.code;
        EXPECT_EQ(m.bannerDetail == c.code, c.detail) << c.code;
        EXPECT_EQ(m.emailError.has_value(), c.email) << c.code;
        EXPECT_EQ(m.passwordError.has_value(), c.password) << c.code;
    }
}

// An unknown code does not become the banner code itself. bannerCode gets a code that is worded as
// the general text, and the raw code goes into the detail.
TEST(EmailAuthForm, UnknownCodeGivesTheGeneralBannerWithItsDetail) {
    EmailAuthForm form(EmailAuthMode::signIn);
    form.reportFailure("firebase_internal-error");
    EXPECT_EQ(emailMessage(en(), *form.messages().bannerCode),
              "Cannot go through right now. Please try again.");
    EXPECT_EQ(form.messages().bannerDetail, "firebase_internal-error");
}

TEST(EmailAuthForm, EditsClearTheirFieldAndModeSwitchClearsAll) {
    EmailAuthForm form(EmailAuthMode::signUp);
    form.setEmail("pilot@example.com");
    form.setPassword("12345678");
    form.setConfirm("different");
    form.reportFailure("firebase_x");
    // validate finds the mismatch and also clears the banner set just before.
    form.validate();
    EXPECT_EQ(form.messages().confirmError, std::string(kLocalConfirmMismatch));
    EXPECT_FALSE(form.messages().bannerCode);  // the check clears the banner

    form.reportFailure("email_network");
    form.setEmail("pilot@example.org");
    EXPECT_EQ(form.messages().bannerCode, "email_network");  // typing leaves the banner

    // In sign-up mode, Return in the password field does not submit. After switching to sign-in,
    // it does.
    EXPECT_FALSE(form.passwordFieldSubmits());
    form.setBusy(true);
    // switchMode is refused while busy, and also when the form is already in the requested mode.
    // Only a real change returns true. That change clears all messages and the confirmation but
    // keeps the address and the password.
    EXPECT_FALSE(form.switchMode(EmailAuthMode::signIn));
    form.setBusy(false);
    EXPECT_FALSE(form.switchMode(EmailAuthMode::signUp));
    EXPECT_TRUE(form.switchMode(EmailAuthMode::signIn));
    EXPECT_EQ(form.messages(), EmailFormMessages{});
    EXPECT_EQ(form.confirm(), "");
    EXPECT_EQ(form.email(), "pilot@example.org");
    EXPECT_EQ(form.password(), "12345678");
    EXPECT_TRUE(form.passwordFieldSubmits());
}

TEST(EmailMessages, WordsEachCodeInEachLanguage) {
    struct Case {
        std::string code;
        std::string locale;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"local_email_empty", "en", "Enter your email address."},
        {"local_email_format", "de", "Diese E-Mail-Adresse sieht nicht gültig aus."},
        {"email_invalid", "fr", "Cette adresse e-mail n'a pas l'air valide."},
        {"local_password_short", "es", "Elige una contraseña de al menos 8 caracteres."},
        {"email_bad_credentials", "en", "Wrong email address or password."},
        {"email_in_use", "fr", "Un compte existe déjà avec cette adresse. Connecte-toi plutôt."},
        {"firebase_unknown", "de", "Das klappt gerade nicht. Versuche es erneut."},
        {"Email_Network", "en", "Cannot go through right now. Please try again."},
    };
    // "Email_Network" matches no code because codes are case-sensitive, so it falls back to the
    // general text.
    for (const auto& c : cases) {
        EXPECT_EQ(emailMessage(app::lookupL(c.locale), c.code), c.text) << c.code;
    }
}

// A blank prefill counts as an empty address. beginSend returns the trimmed address when it
// accepts the send, and returns nothing with a worded error when it refuses. The error is worded
// in the language passed to that call.
TEST(ResetDialogForm, RefusesLocallyAndMapsFailures) {
    ResetDialogForm form(" ");
    EXPECT_FALSE(form.beginSend(en()));
    EXPECT_EQ(form.error(), "Enter your email address.");
    form.setEmail("pilot@example");
    EXPECT_FALSE(form.beginSend(app::lookupL("es")));
    EXPECT_EQ(form.error(), "Esta dirección de correo no parece válida.");
    EXPECT_FALSE(form.sending());

    form.setEmail(" pilot@example.com ");
    EXPECT_EQ(form.beginSend(en()), "pilot@example.com");
    EXPECT_TRUE(form.sending());
    EXPECT_FALSE(form.error());
    // While a send is in flight, beginSend refuses without touching the error.
    EXPECT_FALSE(form.beginSend(en()));  // one request at a time

    struct Case {
        std::string code;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"email_invalid", "This email address does not look valid."},
        {"email_too_many_requests", "Too many attempts. Wait a few minutes before trying again."},
        {"email_network", "No connection. Check your network and try again."},
        {"email_user_disabled", "Cannot go through right now. Please try again."},
        {"firebase_x", "Cannot go through right now. Please try again."},
    };
    // email_user_disabled has no text of its own for a reset, so it gets the general text like an
    // unknown code.
    for (const auto& c : cases) {
        EXPECT_EQ(resetFailureText(en(), c.code), c.text) << c.code;
    }
    form.finishFailure(en(), "email_network");
    EXPECT_FALSE(form.sending());
    EXPECT_EQ(form.error(), "No connection. Check your network and try again.");
}

// Only the first cancel returns true. After a cancel, neither finish call reports a close or
// leaves an error. After a success, cancel has nothing left to close.
TEST(ResetDialogForm, ClosesOnceWhateverArrivesLate) {
    ResetDialogForm cancelled("pilot@example.com");
    ASSERT_TRUE(cancelled.beginSend(en()));
    EXPECT_TRUE(cancelled.cancel());
    EXPECT_FALSE(cancelled.cancel());
    EXPECT_FALSE(cancelled.finishSuccess());  // the late answer closes nothing
    cancelled.finishFailure(en(), "email_network");
    EXPECT_FALSE(cancelled.error());

    ResetDialogForm sent("pilot@example.com");
    ASSERT_TRUE(sent.beginSend(en()));
    EXPECT_TRUE(sent.finishSuccess());
    EXPECT_FALSE(sent.cancel());
}

}  // namespace
}  // namespace veltrakin::matchmaking
