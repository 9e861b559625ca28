/*
 * Turns an update status into the texts that the update banner and the blocking screen show, each
 * chosen by the given L from four language variants. The title and the retry and download labels
 * are set for every status. The switch then fills either the banner pair (ready, tempFolder,
 * failed) or the blocking message (required, requiredFailed) and leaves the other empty, and idle
 * fills neither.
 */
#include "app/desktop_update/update_texts.h"

#include "app/l10n/texts.h"

namespace veltrakin::desktop_update {

UpdateTexts updateTexts(const app::L& l, UpdateStatus status) {
    using app::pickText;
    // Fields that the chosen case does not set keep their empty default, as the header's "else """
    // promises.
    UpdateTexts t;
    // Each list holds the same text in a fixed order (English, German, French and Spanish), and
    // pickText picks one of them by l.
    t.title = pickText(l, {"Update required", "Update erforderlich", "Mise à jour obligatoire",
                           "Actualización obligatoria"});
    t.retry = pickText(l, {"Retry", "Erneut versuchen", "Réessayer", "Reintentar"});
    t.download = pickText(l, {"Download", "Herunterladen", "Télécharger", "Descargar"});
    // The shared labels are set before this switch because the failed case reuses t.download.
    switch (status) {
        case UpdateStatus::ready:
            t.bannerMessage = pickText(
                l, {"A new version of Veltrakin is ready. It installs when you close the app.",
                    "Eine neue Version von Veltrakin ist bereit. Sie wird installiert, wenn du "
                    "die App schließt.",
                    "Une nouvelle version de Veltrakin est prête. Elle s'installe quand tu fermes "
                    "l'app.",
                    "Hay una nueva versión de Veltrakin lista. Se instala cuando cierras la app."});
            t.bannerButton = pickText(l, {"Restart", "Neu starten", "Redémarrer", "Reiniciar"});
            break;
        case UpdateStatus::tempFolder:
            t.bannerMessage = pickText(
                l, {"Veltrakin is running from inside the archive. Install it to keep it and get "
                    "updates.",
                    "Veltrakin läuft aus dem Archiv heraus. Installiere es, damit es erhalten "
                    "bleibt und Updates bekommt.",
                    "Veltrakin tourne depuis l'intérieur de l'archive. Installe-le pour le garder "
                    "et recevoir les mises à jour.",
                    "Veltrakin se está ejecutando desde dentro del archivo comprimido. Instálalo "
                    "para conservarlo y recibir actualizaciones."});
            t.bannerButton = pickText(l, {"Install", "Installieren", "Installer", "Instalar"});
            break;
        case UpdateStatus::failed:
            t.bannerMessage = pickText(
                l, {"A new version is available but cannot install itself in this folder.",
                    "Eine neue Version ist verfügbar, kann sich in diesem Ordner aber nicht "
                    "selbst installieren.",
                    "Une nouvelle version est disponible, mais elle ne peut pas s'installer toute "
                    "seule dans ce dossier.",
                    "Hay una nueva versión disponible, pero no puede instalarse sola en esta "
                    "carpeta."});
            // Reuses the translated Download label, so the banner button and the blocking screen's
            // download label read alike; this needs t.download to be assigned first.
            t.bannerButton = t.download;
            break;
        // The two blocking statuses leave bannerMessage and bannerButton empty and set only
        // blockingMessage beside the shared title and labels.
        case UpdateStatus::required:
            t.blockingMessage = pickText(
                l, {"This version of Veltrakin is no longer supported. The new one is downloading, "
                    "then the app restarts on its own.",
                    "Diese Version von Veltrakin wird nicht mehr unterstützt. Die neue wird "
                    "heruntergeladen, danach startet die App von selbst neu.",
                    "Cette version de Veltrakin n'est plus prise en charge. La nouvelle se "
                    "télécharge, puis l'app redémarre toute seule.",
                    "Esta versión de Veltrakin ya no es compatible. La nueva se está descargando y "
                    "luego la app se reinicia sola."});
            break;
        case UpdateStatus::requiredFailed:
            t.blockingMessage = pickText(
                l, {"The download did not go through. Check your connection, or download the new "
                    "version from the website.",
                    "Der Download hat nicht geklappt. Prüfe deine Verbindung oder lade die neue "
                    "Version von der Website herunter.",
                    "Le téléchargement n'a pas abouti. Vérifie ta connexion, ou télécharge la "
                    "nouvelle version sur le site.",
                    "La descarga no se completó. Revisa tu conexión o descarga la nueva versión "
                    "desde la web."});
            break;
        // Idle shows nothing: both messages and the banner button stay empty, and only the shared
        // title and labels are filled.
        case UpdateStatus::idle:
            break;
    }
    return t;
}

}  // namespace veltrakin::desktop_update
