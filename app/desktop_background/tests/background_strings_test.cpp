/*
 * Checks that backgroundStringsFor, given a language table from app::lookupL and a startup system,
 * yields the eight tray and notification texts for each of four languages. The second test builds
 * its Linux expectation from the Windows result by replacing only the autostart text, so any other
 * difference between the two systems fails. It also checks that the call without a system returns
 * the Linux autostart wording.
 */
#include "app/desktop_background/background_strings.h"

#include <gtest/gtest.h>

#include <utility>

#include "app/l10n/l.h"

namespace veltrakin::desktop_background {
namespace {

// Each case lists the eight texts in the field order of BackgroundStrings, and the whole struct is
// compared at once, so two swapped texts fail just as a wrong one does.
TEST(BackgroundStrings, EachLanguageHasItsEightTexts) {
    struct Case {
        const char* locale;
        BackgroundStrings texts;
    };
    const Case cases[] = {
        {"en",
         {"Open Veltrakin", "Start with Windows", "Quit",
          "Veltrakin keeps running in the background",
          "Right-click the icon near the clock to quit.", "Someone wants to join your beacon",
          "Your request was accepted", "Join the voice channel in Veltrakin."}},
        {"de",
         {"Veltrakin öffnen", "Mit Windows starten", "Beenden",
          "Veltrakin läuft im Hintergrund weiter",
          "Rechtsklick auf das Symbol neben der Uhr zum Beenden.",
          "Jemand möchte deinem Signal beitreten", "Deine Anfrage wurde angenommen",
          "Tritt dem Sprachkanal in Veltrakin bei."}},
        {"fr",
         {"Ouvrir Veltrakin", "Démarrer avec Windows", "Quitter",
          "Veltrakin continue en arrière-plan",
          "Clic droit sur l'icône près de l'horloge pour quitter.",
          "Quelqu'un veut rejoindre ta balise", "Ta demande est acceptée",
          "Rejoins le salon vocal dans Veltrakin."}},
        {"es",
         {"Abrir Veltrakin", "Iniciar con Windows", "Salir", "Veltrakin sigue en segundo plano",
          "Clic derecho en el icono junto al reloj para salir.",
          "Alguien quiere unirse a tu baliza", "Tu solicitud ha sido aceptada",
          "Únete al canal de voz en Veltrakin."}},
    };
    for (const Case& c : cases) {
        // The locale is streamed into the message so that a failure names the language whose table
        // differs.
        EXPECT_EQ(backgroundStringsFor(app::lookupL(c.locale), StartupSystem::windows), c.texts)
            << c.locale;
    }
}

TEST(BackgroundStrings, OnLinuxTheStartupItemNamesTheSystemNotWindows) {
    const std::pair<const char*, const char*> cases[] = {
        {"en", "Start with the system"},
        {"de", "Mit dem System starten"},
        {"fr", "Démarrer avec le système"},
        {"es", "Iniciar con el sistema"},
    };
    for (const auto& [locale, autostart] : cases) {
        // Only autostart may differ between the systems: for "de" every text stays as in the first
        // test except "Mit Windows starten", which must read "Mit dem System starten".
        BackgroundStrings expected =
            backgroundStringsFor(app::lookupL(locale), StartupSystem::windows);
        expected.autostart = autostart;
        EXPECT_EQ(backgroundStringsFor(app::lookupL(locale), StartupSystem::linuxDesktop), expected)
            << locale;
        // What this program's tray shows.
        EXPECT_EQ(backgroundStringsFor(app::lookupL(locale)).autostart, autostart) << locale;
    }
}

}  // namespace
}  // namespace veltrakin::desktop_background
