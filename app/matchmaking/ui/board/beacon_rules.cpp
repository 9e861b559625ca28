/*
 * Decides how a beacon looks. Its type sets the colour, symbol and urgency label, and for activity
 * beacons the activity key picks the symbol. cardContent and detailContent combine these with the
 * listing's role, note, reward, system, headcount and age into what the card and the detail show,
 * passing the listing's own text through isolatedText. Urgent types, as judged by isUrgent, change
 * the title and subtitle rules, the join wording, the border and the glow. Fixed wordings come
 * from pickText with four variants in one language order.
 */
#include "app/matchmaking/ui/board/beacon_rules.h"

#include <cmath>

#include "app/l10n/plural.h"
#include "app/l10n/texts.h"
#include "app/matchmaking/domain/activity_taxonomy.h"
#include "app/matchmaking/domain/unicode_text.h"
#include "app/matchmaking/ui/board/board_rules.h"
#include "app/matchmaking/ui/shown_text.h"
#include "app/util/format.h"

namespace veltrakin::matchmaking {

using app::pickText;

app::Argb beaconColor(BeaconType type) {
    switch (type) {
        case BeaconType::combat:
            return app::AppColors::warn();
        case BeaconType::medical:
            return app::AppColors::danger;
        case BeaconType::transport:
            return kTransportColor;
        case BeaconType::activity:
            // Activity breaks out, so the accent after the switch also covers any value outside
            // the enum.
            break;
    }
    return app::AppColors::accent();
}

BeaconSymbol activityIcon(const std::string& activityKey) {
    // Keys are compared exactly, so "Combat" or any unknown key gives the group symbol.
    if (activityKey == "combat") {
        return BeaconSymbol::crosshair;
    }
    if (activityKey == "cargo") {
        return BeaconSymbol::box;
    }
    if (activityKey == "industrie") {
        return BeaconSymbol::construction;
    }
    if (activityKey == "secours") {
        return BeaconSymbol::healing;
    }
    if (activityKey == "exploration") {
        return BeaconSymbol::compass;
    }
    return BeaconSymbol::group;
}

BeaconSymbol beaconIcon(BeaconType type, const std::string& activityKey) {
    // Only activity beacons look at the key; a combat beacon with key "cargo" still gets the
    // shield.
    switch (type) {
        case BeaconType::combat:
            return BeaconSymbol::shield;
        case BeaconType::medical:
            return BeaconSymbol::medicalStar;
        case BeaconType::transport:
            return BeaconSymbol::lorry;
        case BeaconType::activity:
            break;
    }
    return activityIcon(activityKey);
}

std::string beaconUrgencyLabel(const app::L& l, BeaconType type) {
    switch (type) {
        case BeaconType::combat:
            return pickText(l, {"Urgent", "Dringend", "Urgent", "Urgente"});
        case BeaconType::medical:
            return pickText(l, {"Critical", "Kritisch", "Critique", "Crítico"});
        case BeaconType::transport:
            return pickText(l, {"Transport", "Transport", "Transport", "Transporte"});
        case BeaconType::activity:
            break;
    }
    return pickText(l, {"Activity", "Aktivität", "Activité", "Actividad"});
}

std::string activityName(const Listing& listing) {
    // A key missing from the taxonomy is shown as the key itself, through isolatedText.
    const auto* activity = activityByKey(listing.activity);
    return activity ? activity->label : isolatedText(listing.activity);
}

app::Argb withOpacity(app::Argb color, double fraction) {
    // The fraction is scaled to 0–255 and rounded: 0.45 gives 114.75 and so 115 (0x73), and 0.12
    // gives 30.6 and so 31 (0x1F). The mask keeps the result to one byte.
    const auto alpha = static_cast<app::Argb>(std::lround(fraction * 255.0)) & 0xFFu;
    // Keeps the RGB bytes and replaces only the alpha: 0xFF1D9E75 at 0.45 becomes 0x731D9E75.
    return (color & 0x00FFFFFFu) | (alpha << 24);
}

namespace {

bool holdsNonBlank(const std::string& text) {
    // The role counts only if something remains after unicodeTrim; the note is tested with
    // empty(), so a note of spaces still counts.
    return !unicodeTrim(text).empty();
}

std::string joinText(const app::L& l, bool urgent) {
    return urgent ? pickText(l, {"Respond", "Antworten", "Répondre", "Responder"})
                  : pickText(l, {"Join", "Beitreten", "Rejoindre", "Unirse"});
}

std::optional<std::string> presentText(const std::optional<std::string>& text) {
    // Both nullopt and an empty string give nullopt, so the card and the detail leave the field
    // out.
    if (text && !text->empty()) {
        return isolatedText(*text);
    }
    return std::nullopt;
}

}  // namespace

CardContent cardContent(const app::L& l, const Listing& listing, bool selected, bool isMine,
                        std::chrono::system_clock::time_point now) {
    const bool urgent = isUrgent(listing.beaconType);
    CardContent card;
    card.color = beaconColor(listing.beaconType);
    card.tag = beaconUrgencyLabel(l, listing.beaconType);
    // Records that the note became the title, so it is not repeated in the subtitle.
    bool noteIsTitle = false;
    // Title order: a non-blank role, else a non-empty note, else the urgency tag.
    if (holdsNonBlank(listing.role)) {
        card.title = isolatedText(listing.role);
    } else if (!listing.note.empty()) {
        card.title = isolatedText(listing.note);
        noteIsTitle = true;
    } else {
        card.title = card.tag;
    }
    std::vector<std::string> parts;
    // Urgent cards leave the activity name out of the subtitle.
    if (!urgent) {
        parts.push_back(activityName(listing));
    }
    if (!listing.note.empty() && !noteIsTitle) {
        parts.push_back(isolatedText(listing.note));
    }
    // The parts are joined with kTallySeparator. An urgent beacon whose note is its title has no
    // parts, so the subtitle stays unset.
    if (!parts.empty()) {
        std::string subtitle = parts.front();
        for (std::size_t i = 1; i < parts.size(); ++i) {
            subtitle += kTallySeparator + parts[i];
        }
        card.subtitle = subtitle;
    }
    // countText gets the headcount, the locale name and both suffixes, and picks singular or
    // plural for that locale.
    card.seats = app::countText(
        listing.headcount, l.localeName(),
        pickText(l, {" spot total", " Platz gesamt", " place au total", " plaza en total"}),
        pickText(l, {" spots total", " Plätze gesamt", " places au total", " plazas en total"}));
    card.language = isolatedText(listing.language);
    card.reward = presentText(listing.reward);
    card.system = presentText(listing.system);
    // The age is measured against the now passed in, not against a clock read here.
    card.age = app::relativeFromNow(l, listing.createdAt, now);
    card.symbol = beaconIcon(listing.beaconType, listing.activity);
    // On the player's own beacon the pill is only a label, and a tap on it acts as a tap on the
    // card.
    if (isMine) {
        card.pill = pickText(l, {"My beacon", "Mein Signal", "Ma balise", "Mi baliza"});
        card.pillJoins = false;
    } else {
        card.pill = joinText(l, urgent);
    }
    // Selection wins, with the accent colour at width 2. Otherwise non-urgent cards take the theme
    // border, and urgent ones take their own colour at 45 % alpha, both at the default width 1.
    if (selected) {
        card.borderColor = app::AppColors::accent();
        card.borderWidth = 2;
    } else if (!urgent) {
        card.borderColor = app::AppColors::border();
    } else {
        card.borderColor = withOpacity(card.color, 0.45);
    }
    // Non-urgent cards leave glow unset.
    if (urgent) {
        card.glow = withOpacity(card.color, 0.12);
    }
    return card;
}

bool pulseRuns(BeaconType type, bool reducedMotion) {
    // True only for urgent types while reduced motion is off.
    return isUrgent(type) && !reducedMotion;
}

Legend beaconLegend(const app::L& l) {
    // Each legend entry takes its colour from beaconColor, so it matches the cards under the
    // current palette.
    const auto entry = [](BeaconType type, std::string name) {
        return LegendEntry{type, std::move(name), beaconColor(type)};
    };
    return Legend{
        upperText(pickText(l, {"Beacons", "Signale", "Balises", "Balizas"})),
        {entry(BeaconType::activity,
               pickText(l, {"Activity", "Aktivität", "Activité", "Actividad"})),
         entry(BeaconType::transport,
               pickText(l, {"Transport", "Transport", "Transport", "Transporte"})),
         entry(BeaconType::combat, pickText(l, {"Combat", "Kampf", "Combat", "Combate"})),
         entry(BeaconType::medical, pickText(l, {"Medical", "Medizinisch", "Médical", "Médico"}))},
    };
}

std::string listingHeadline(const app::L& l, const Listing& listing) {
    // Unlike the card title, the headline never falls back to the note.
    return holdsNonBlank(listing.role) ? isolatedText(listing.role)
                                       : beaconUrgencyLabel(l, listing.beaconType);
}

DetailContent detailContent(const app::L& l, const Listing& listing,
                            const std::optional<std::string>& uid,
                            std::chrono::system_clock::time_point now) {
    const bool urgent = isUrgent(listing.beaconType);
    DetailContent detail;
    detail.headline = listingHeadline(l, listing);
    detail.symbol = beaconIcon(listing.beaconType, listing.activity);
    detail.color = beaconColor(listing.beaconType);
    // Urgent beacons use the note and others the activity name; an empty result, such as an urgent
    // beacon with no note, leaves the subtitle unset.
    const auto subtitle = urgent ? isolatedText(listing.note) : activityName(listing);
    if (!subtitle.empty()) {
        detail.subtitle = subtitle;
    }
    // Rows in order: Language, Reward if present, Slots, System if present, When. Slots is the
    // bare headcount, with no suffix.
    detail.rows.push_back(
        {pickText(l, {"Language", "Sprache", "Langue", "Idioma"}), isolatedText(listing.language)});
    if (const auto reward = presentText(listing.reward)) {
        detail.rows.push_back(
            {pickText(l, {"Reward", "Belohnung", "Récompense", "Recompensa"}), *reward});
    }
    detail.rows.push_back(
        {pickText(l, {"Slots", "Plätze", "Places", "Plazas"}), std::to_string(listing.headcount)});
    if (const auto system = presentText(listing.system)) {
        detail.rows.push_back({pickText(l, {"System", "System", "Système", "Sistema"}), *system});
    }
    detail.rows.push_back({pickText(l, {"When", "Wann", "Quand", "Cuándo"}),
                           app::relativeFromNow(l, listing.createdAt, now)});
    // Only non-urgent beacons get a separate note; an urgent one's note is already the subtitle.
    if (!urgent && !listing.note.empty()) {
        detail.note = isolatedLines(listing.note);
    }
    // Ownership needs a signed-in uid equal to posterUid; with no uid the viewer is never the
    // owner and gets an answer label.
    detail.owner = uid.has_value() && listing.posterUid == *uid;
    if (!detail.owner) {
        detail.answer = joinText(l, urgent);
    }
    return detail;
}

DetailTexts detailTexts(const app::L& l) {
    // Filled in the declaration order of DetailTexts; since every member is a string, a reordering
    // would compile and swap the texts.
    return DetailTexts{
        pickText(l, {"NOTE", "NOTIZ", "NOTE", "NOTA"}),
        pickText(l, {"Close my beacon", "Mein Signal schließen", "Fermer ma balise",
                     "Cerrar mi baliza"}),
        pickText(l, {"Report", "Melden", "Signaler", "Reportar"}),
        pickText(l, {"Report this beacon?", "Dieses Signal melden?", "Signaler cette balise ?",
                     "¿Reportar esta baliza?"}),
        pickText(l, {"The moderation team will review it. This can't be undone.",
                     "Das Moderationsteam prüft es. Das kann nicht rückgängig gemacht werden.",
                     "L'équipe de modération l'examinera. C'est irréversible.",
                     "El equipo de moderación la revisará. No se puede deshacer."}),
        pickText(l, {"Cancel", "Abbrechen", "Annuler", "Cancelar"}),
        pickText(l, {"Beacon reported. Thanks.", "Signal gemeldet. Danke.",
                     "Balise signalée. Merci.", "Baliza reportada. Gracias."}),
        pickText(l, {"Could not send the report. Try again.",
                     "Meldung konnte nicht gesendet werden. Versuch es erneut.",
                     "Impossible d'envoyer le signalement. Réessaie.",
                     "No se pudo enviar el reporte. Inténtalo de nuevo."}),
        pickText(l, {"Could not close the beacon. Try again.",
                     "Signal konnte nicht geschlossen werden. Versuch es erneut.",
                     "Impossible de fermer la balise. Réessaie.",
                     "No se pudo cerrar la baliza. Inténtalo de nuevo."}),
    };
}

}  // namespace veltrakin::matchmaking
