/*
 * Implements the posting form and the state of the page that edits and sends it. PostForm holds
 * the values as the user changes them, and newListing turns them into the NewListing that is
 * posted. The screen state's setters write into form_; choices that change what is shown call
 * notifyListeners so the page rebuilds, while the free-text setters only cut the text to its
 * length limit and store it. submit runs submitCheck against sign-in and the beacon limit, then
 * hands form_.newListing() to run, a coroutine that awaits MatchmakingState::post. posting_ is set
 * before run starts and cleared when it ends, and submit returns early while it is set.
 */
#include "app/matchmaking/ui/board/post_form.h"

#include <algorithm>

#include "app/l10n/texts.h"
#include "app/matchmaking/domain/activity_taxonomy.h"
#include "app/matchmaking/domain/unicode_text.h"
#include "app/matchmaking/ui/board/board_rules.h"
#include "app/matchmaking/ui/text_units.h"

namespace veltrakin::matchmaking {

using app::pickText;

// The old role may not be among the new activity's roles, so it is replaced. roles() never returns
// an empty list, so front() is valid even for a key outside the taxonomy, where the role becomes
// "Autre".
void PostForm::chooseActivity(const std::string& key) {
    activity = key;
    role = roles().front();
}

// Both a key that activityByKey does not find and an entry with no roles give the single "Autre",
// so every caller can take front() without checking.
std::vector<std::string> PostForm::roles() const {
    const auto* entry = activityByKey(activity);
    if (!entry || entry->roles.empty()) {
        return {"Autre"};
    }
    return entry->roles;
}

// role can be stale, for example a value left from the defaults or set by setRole for another
// activity; it is returned only when the current activity lists it. For a key outside the taxonomy
// the list is {"Autre"}, so a leftover "Escorte" shows as "Autre".
std::string PostForm::shownRole() const {
    const auto listed = roles();
    return std::find(listed.begin(), listed.end(), role) != listed.end() ? role : listed.front();
}

// The guard keeps headcount at kMinSlots (2) or above; a press at that end changes nothing.
void PostForm::decrement() {
    if (canDecrement()) {
        --headcount;
    }
}

// The guard keeps headcount at kMaxSlots (50) or below.
void PostForm::increment() {
    if (canIncrement()) {
        ++headcount;
    }
}

// Clearing the error makes the message go away as soon as the user types after a failed submit.
void PostForm::setSituation(std::string text) {
    situation = std::move(text);
    situationError.reset();
}

// An urgent type replaces the activity with "autre", empties the role, sends the situation as the
// note and reads the reward. Any other type sends activity, role and note and leaves reward unset,
// so a reward typed under an urgent type and then hidden is not sent. ttl is always three hours.
NewListing PostForm::newListing() const {
    // Turns blank text into nullopt rather than an empty string. For example, "  " becomes nullopt
    // and " Pyro " becomes "Pyro".
    const auto optionalTrimmed = [](const std::string& text) -> std::optional<std::string> {
        auto trimmed = unicodeTrim(text);
        if (trimmed.empty()) {
            return std::nullopt;
        }
        return trimmed;
    };
    NewListing listing;
    const bool urgent = isUrgent(beaconType);
    listing.activity = urgent ? "autre" : activity;
    listing.role = urgent ? "" : role;
    listing.language = language;
    listing.beaconType = beaconType;
    if (urgent) {
        listing.reward = optionalTrimmed(reward);
    }
    // Clamped again because the struct's fields can be set directly, bypassing the steppers. For
    // example, 1 becomes 2 and 60 becomes 50.
    listing.headcount = std::clamp(headcount, kMinSlots, kMaxSlots);
    listing.system = optionalTrimmed(system);
    // Unlike system and reward, the note is sent as a string even when trimming leaves it empty.
    listing.note = unicodeTrim(urgent ? situation : note);
    listing.ttl = std::chrono::hours(3);
    listing.requiresApproval = requiresApproval;
    return listing;
}

// Order matters. A signed-out user is closed out before the limit is looked at, and the limit is
// checked before the situation. A non-urgent type never checks the situation. A situation made
// only of whitespace counts as missing.
SubmitCheck submitCheck(const PostForm& form, bool signedIn, bool atLimit) {
    if (!signedIn) {
        return SubmitCheck::close;
    }
    if (atLimit) {
        return SubmitCheck::limitReached;
    }
    if (isUrgent(form.beaconType) && unicodeTrim(form.situation).empty()) {
        return SubmitCheck::situationMissing;
    }
    return SubmitCheck::send;
}

// Each pickText gets its four texts in the order English, German, French, Spanish. The options
// appear in the order listed here.
std::vector<PostOption> postOptions(const app::L& l) {
    return {
        {"beaconActivity", BeaconType::activity,
         pickText(l, {"Activity", "Aktivität", "Activité", "Actividad"})},
        {"beaconCombat", BeaconType::combat, pickText(l, {"Combat", "Kampf", "Combat", "Combate"})},
        {"beaconMedical", BeaconType::medical,
         pickText(l, {"Medical", "Medizinisch", "Médical", "Médico"})},
        {"beaconTransport", BeaconType::transport,
         pickText(l, {"Transport", "Transport", "Transport", "Transporte"})},
    };
}

// Labels are not localised; value is what newListing sends as language.
std::vector<LanguageOption> postLanguageOptions() {
    return {{"FR", "fr"}, {"EN", "en"}, {"FR / EN", "fr/en"}};
}

// label upper-cases only the field labels. The title, approval texts, hints and messages keep
// their case. PostTexts is filled by position, so the initialisers must follow its member order.
PostTexts postTexts(const app::L& l) {
    const auto label = [&](const app::Texts4& texts) { return upperText(pickText(l, texts)); };
    return PostTexts{
        pickText(l, {"Raise a beacon", "Signal setzen", "Lancer une balise", "Lanzar una baliza"}),
        label({"Beacon type", "Bakentyp", "Type de balise", "Tipo de baliza"}),
        label({"Activity", "Aktivität", "Activité", "Actividad"}),
        label({"Role", "Rolle", "Rôle", "Rol"}),
        label({"Situation", "Situation", "Situation", "Situación"}),
        label({"Reward (optional)", "Belohnung (optional)", "Récompense (optionnel)",
               "Recompensa (opcional)"}),
        label({"Language", "Sprache", "Langue", "Idioma"}),
        label({"Slots", "Plätze", "Places", "Plazas"}),
        label({"System (optional)", "System (optional)", "Système (optionnel)",
               "Sistema (opcional)"}),
        label({"Note", "Notiz", "Note", "Nota"}),
        pickText(l, {"Approve each joiner", "Jeden Teilnehmer bestätigen",
                     "Valider chaque arrivant", "Validar cada participante"}),
        pickText(l, {"You accept or decline every player before they enter the channel.",
                     "Du nimmst jeden Spieler an oder lehnst ihn ab, bevor er den Kanal betritt.",
                     "Tu acceptes ou refuses chaque joueur avant qu'il rejoigne le salon.",
                     "Aceptas o rechazas a cada jugador antes de que entre en la sala."}),
        pickText(l, {"Less", "Weniger", "Moins", "Menos"}),
        pickText(l, {"More", "Mehr", "Plus", "Más"}),
        pickText(l, {"e.g. Convoy under attack, down and need a medic…",
                     "z. B. Konvoi unter Beschuss, am Boden, brauche einen Sanitäter…",
                     "ex. Convoi attaqué, à terre besoin d'un médecin…",
                     "ej. Convoy atacado, en el suelo necesito un médico…"}),
        pickText(l, {"e.g. 5,000 aUEC, profit share…", "z. B. 5.000 aUEC, Gewinnbeteiligung…",
                     "ex. 5 000 aUEC, partage des profits…",
                     "p. ej. 5000 aUEC, reparto de beneficios…"}),
        pickText(l,
                 {"Details: mic required, available now…", "Details: Mikro nötig, jetzt verfügbar…",
                  "Détails : micro requis, dispo maintenant…",
                  "Detalles: micro obligatorio, disponible ahora…"}),
        pickText(l, {"Describe your situation to raise an SOS.",
                     "Beschreibe deine Situation, um einen SOS zu senden.",
                     "Décris ta situation pour lancer un SOS.",
                     "Describe tu situación para lanzar un SOS."}),
        pickText(l, {"Limit of 1 open beacons reached. Close one first.",
                     "Limit von 1 offenen Signalen erreicht. Schließe zuerst eins.",
                     "Limite de 1 balises ouvertes atteinte. Ferme-en une avant.",
                     "Has alcanzado el límite de 1 balizas abiertas. Cierra una primero."}),
        pickText(
            l,
            {"Couldn't publish. Try again.", "Veröffentlichung fehlgeschlagen. Versuch es erneut.",
             "Échec de la publication. Réessaie.", "No se pudo publicar. Inténtalo de nuevo."}),
    };
}

// The constructor is private, so every state is owned by a shared_ptr. submit relies on this when
// it calls shared_from_this. make_shared cannot reach the private constructor, hence the plain
// new.
std::shared_ptr<PostListingScreenState> PostListingScreenState::create(ViewContext context,
                                                                       MatchmakingState& state) {
    return std::shared_ptr<PostListingScreenState>(
        new PostListingScreenState(std::move(context), state));
}

// The choice setters notify so that the page redraws the change, for example the fields an urgent
// type hides.
void PostListingScreenState::setBeaconType(BeaconType type) {
    form_.beaconType = type;
    notifyListeners();
}

void PostListingScreenState::chooseActivity(const std::string& key) {
    form_.chooseActivity(key);
    notifyListeners();
}

// Stored as given; shownRole decides what the dropdown shows if the role is not listed.
void PostListingScreenState::setRole(const std::string& role) {
    form_.role = role;
    notifyListeners();
}

void PostListingScreenState::setLanguage(const std::string& language) {
    form_.language = language;
    notifyListeners();
}

void PostListingScreenState::decrement() {
    form_.decrement();
    notifyListeners();
}

void PostListingScreenState::increment() {
    form_.increment();
    notifyListeners();
}

void PostListingScreenState::setRequiresApproval(bool on) {
    form_.requiresApproval = on;
    notifyListeners();
}

// hadError must be read before form_.setSituation, which resets the error. The page then rebuilds
// only when an error message has to disappear.
void PostListingScreenState::setSituation(std::string text) {
    const bool hadError = form_.situationError.has_value();
    form_.setSituation(firstUtf16Units(text, kMaxNoteLength));
    if (hadError) {
        notifyListeners();
    }
}

// No notifyListeners: typing in these fields does not rebuild the page.
void PostListingScreenState::setReward(std::string text) {
    form_.reward = firstUtf16Units(text, kMaxRewardLength);
}

void PostListingScreenState::setSystem(std::string text) {
    form_.system = firstUtf16Units(text, kMaxSystemLength);
}

void PostListingScreenState::setNote(std::string text) {
    form_.note = firstUtf16Units(text, kMaxNoteLength);
}

void PostListingScreenState::submit() {
    if (posting_) {
        return;
    }
    // Each outcome other than send returns without setting posting_, so the user can correct and
    // press again.
    switch (
        submitCheck(form_, state_.user() != nullptr, atBeaconLimit(state_.activeBeaconCount()))) {
        case SubmitCheck::close:
            context_.closeOwnEntry();
            return;
        case SubmitCheck::limitReached:
            context_.showSnackBar(texts().limitReached);
            return;
        case SubmitCheck::situationMissing:
            form_.situationError = texts().situationError;
            notifyListeners();
            return;
        case SubmitCheck::send:
            break;
    }
    // posting_ is set before run is called, so a second press during the post returns at the top.
    // Passing shared_from_this keeps the state alive while the post is awaited.
    posting_ = true;
    run(shared_from_this(), form_.newListing());
}

// self is held by value so the state outlives the page if it is closed mid-post. Any exception
// counts as a failure, and posting_ is cleared in every case so another submit can run.
engine::Future<void> PostListingScreenState::run(std::shared_ptr<PostListingScreenState> self,
                                                 NewListing listing) {
    bool failed = false;
    try {
        // Creating the future inside the try also catches a throw from post itself, not only from
        // awaiting it.
        auto posting = self->state_.post(std::move(listing));
        co_await posting;
    } catch (...) {
        failed = true;
    }
    self->posting_ = false;
    // After the await the page may be gone; then neither the snack bar nor the close is attempted.
    if (!self->context_.stillShown()) {
        co_return;
    }
    if (failed) {
        // On failure the page and the form stay as they were, so the user can retry.
        self->context_.showSnackBar(self->texts().postFailed);
    } else {
        self->context_.closeOwnEntry();
    }
}

}  // namespace veltrakin::matchmaking
