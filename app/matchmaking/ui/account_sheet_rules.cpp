/*
 * Builds the account sheet's strings: the text copied as diagnostics, the version line and every
 * label and snack bar message of the sheet. Each localized text gives pickText four variants in
 * the same order, English, German, French and Spanish, and pickText chooses one by the L passed
 * in. Nothing is cached, so AccountSheetState::texts() builds the whole set again at each call and
 * follows a change of language.
 */
#include "app/matchmaking/ui/account_sheet_rules.h"

#include "app/l10n/texts.h"

namespace veltrakin::matchmaking {

std::string copiedDiagnostics(int buildNumber, const std::string& logTail) {
    // For build 412 and a tail of "a\nb" this gives "Veltrakin build 412\na\nb"; an empty tail
    // leaves only the first line and its line break.
    return "Veltrakin build " + std::to_string(buildNumber) + "\n" + logTail;
}

std::string versionLine(const app::L& l, int buildNumber) {
    // Converted once with std::to_string and appended to every variant, so 1024 reads "1024" in
    // each language, with no digit grouping.
    const auto number = std::to_string(buildNumber);
    // Only the words before the number vary by language; the number stays last in all four
    // variants.
    return app::pickText(l, {"PC version " + number, "PC-Version " + number, "Version PC " + number,
                             "Versión PC " + number});
}

AccountSheetTexts accountSheetTexts(const app::L& l) {
    using app::pickText;
    // Aggregate initialization fills AccountSheetTexts in declaration order, caption first and
    // diagnosticsCopied last. All 17 members are strings, so reordering the struct's fields or the
    // calls here compiles without error but puts texts under the wrong names.
    return AccountSheetTexts{
        pickText(l, {"My account", "Mein Konto", "Mon compte", "Mi cuenta"}),
        pickText(l, {"Link my Discord", "Discord verknüpfen", "Lier mon Discord",
                     "Vincular mi Discord"}),
        pickText(l, {"My beacons", "Meine Signale", "Mes balises", "Mis balizas"}),
        pickText(l, {"You have no open beacon.", "Kein offenes Signal.", "Aucune balise ouverte.",
                     "No tienes ninguna baliza abierta."}),
        pickText(l, {"Close", "Schließen", "Fermer", "Cerrar"}),
        pickText(l, {"Could not close the beacon. Try again.",
                     "Signal konnte nicht geschlossen werden. Versuch es erneut.",
                     "Impossible de fermer la balise. Réessaie.",
                     "No se pudo cerrar la baliza. Inténtalo de nuevo."}),
        pickText(l, {"Sign out", "Abmelden", "Se déconnecter", "Cerrar sesión"}),
        pickText(l, {"Couldn't sign out. Try again.", "Abmelden fehlgeschlagen. Versuch es erneut.",
                     "Impossible de se déconnecter. Réessaie.",
                     "No se pudo cerrar sesión. Inténtalo de nuevo."}),
        pickText(l, {"Delete my account and beacons", "Mein Konto und meine Signale löschen",
                     "Supprimer mon compte et mes balises", "Eliminar mi cuenta y mis balizas"}),
        pickText(l, {"Delete account?", "Konto löschen?", "Supprimer le compte ?",
                     "¿Eliminar la cuenta?"}),
        pickText(l, {"This permanently deletes your account and all your beacons. This cannot be "
                     "undone.",
                     "Dies löscht dein Konto und alle deine Signale dauerhaft. Nicht umkehrbar.",
                     "Cela supprime définitivement le compte et toutes les balises. Action "
                     "irréversible.",
                     "Esto elimina permanentemente tu cuenta y todas tus balizas. Acción "
                     "irreversible."}),
        pickText(l, {"Cancel", "Abbrechen", "Annuler", "Cancelar"}),
        pickText(l, {"Delete", "Löschen", "Supprimer", "Eliminar"}),
        pickText(l, {"Couldn't delete the account. Try again.",
                     "Konto konnte nicht gelöscht werden. Versuch es erneut.",
                     "Impossible de supprimer le compte. Réessaie.",
                     "No se pudo eliminar la cuenta. Inténtalo de nuevo."}),
        pickText(l,
                 {"Ad privacy options", "Datenschutzoptionen für Werbung",
                  "Options de confidentialité publicitaire", "Opciones de privacidad de anuncios"}),
        pickText(l, {"Copy diagnostics", "Diagnose kopieren", "Copier le diagnostic",
                     "Copiar diagnóstico"}),
        pickText(l, {"Diagnostics copied. Paste them to support.",
                     "Diagnose kopiert. Füge sie beim Support ein.",
                     "Diagnostic copié. Colle-le au support.",
                     "Diagnóstico copiado. Pégalo al soporte."}),
    };
}

}  // namespace veltrakin::matchmaking
