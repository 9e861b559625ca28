// Other players' text as the board shows it: no control characters, no
// bidirectional controls, isolated from what stands around it.
#include "app/matchmaking/ui/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace veltrakin::matchmaking {
namespace {

// U+2068 FIRST STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE bracket each shown text, so its
// direction cannot spill into the text around it.
const std::string kFsi = "\u2068";
const std::string kPdi = "\u2069";

std::string iso(const std::string& s) {
    return kFsi + s + kPdi;
}

// Each input has two expected outputs: isolatedText's single line and isolatedLines' text with its
// line breaks kept.
struct Case {
    const char* what;
    std::string in;
    std::string oneLine;
    std::string lines;
};

// Worked example for line breaks: in the one-line form, "\n", "\r" and U+2028 each become a blank,
// so two blanks stand between "two" and "three". In the lines form each line is isolated on its
// own, and the empty line between "\r" and U+2028 stays bare. Empty or control-only input gives no
// isolates, and each invalid byte becomes U+FFFD.
TEST(ShownText, RemovesControlsAndIsolates) {
    const Case cases[] = {
        {"plain text", "Escorte", iso("Escorte"), iso("Escorte")},
        {"empty", "", "", ""},
        {"right-to-left override: \"evil\" cannot read as \"live\"", "\u202Elive", iso("live"),
         iso("live")},
        {"every embedding, override and isolate control",
         "\u202Aa\u202Bb\u202Cc\u202Dd\u202Ee\u2066f\u2067g\u2068h\u2069i", iso("abcdefghi"),
         iso("abcdefghi")},
        {"marks", "\u200Ex\u200Fy\u061Cz", iso("xyz"), iso("xyz")},
        {"C0, DEL and C1 controls", std::string("pi\x07lot\x01", 7) + "\x7F\u0085!", iso("pilot!"),
         iso("pilot!")},
        {"a NUL inside", std::string("a\0b", 3), iso("ab"), iso("ab")},
        {"tab becomes a blank", "a\tb", iso("a b"), iso("a b")},
        {"line breaks", "one\ntwo\r\u2028three", iso("one two  three"),
         iso("one") + "\n" + iso("two") + "\n\n" + iso("three")},
        {"CR LF is one line break", "one\r\ntwo", iso("one two"), iso("one") + "\n" + iso("two")},
        {"only controls", "\u202E\x01", "", ""},
        {"right-to-left text is kept", "\u05E9\u05DC\u05D5\u05DD 5",
         iso("\u05E9\u05DC\u05D5\u05DD 5"), iso("\u05E9\u05DC\u05D5\u05DD 5")},
        {"emoji and accents are kept", "Sécurité \U0001F680", iso("Sécurité \U0001F680"),
         iso("Sécurité \U0001F680")},
        {"bytes that are not UTF-8", "a\xFF\xC3", iso("a\uFFFD\uFFFD"), iso("a\uFFFD\uFFFD")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isolatedText(c.in), c.oneLine) << c.what;
        EXPECT_EQ(isolatedLines(c.in), c.lines) << c.what;
    }
}

}  // namespace
}  // namespace veltrakin::matchmaking
