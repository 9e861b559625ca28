// How a beacon looks wherever it is shown: its colour, symbol and labels,
// the board card's content, the legend, the pulse, and the detail's rows and
// texts.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/l10n/l.h"
#include "app/matchmaking/models/listing.h"
#include "app/theme.h"

namespace veltrakin::matchmaking {

// The fixed teal of transport beacons; no palette changes it.
inline constexpr app::Argb kTransportColor = 0xFF1D9E75;

enum class BeaconSymbol {
    crosshair,  // activity "combat"
    box,        // "cargo"
    construction,
    healing,
    compass,
    group,        // any other activity key
    shield,       // combat beacons
    medicalStar,  // medical beacons
    lorry,        // transport beacons
};

// Read from the current palette at each call.
app::Argb beaconColor(BeaconType type);
BeaconSymbol activityIcon(const std::string& activityKey);
BeaconSymbol beaconIcon(BeaconType type, const std::string& activityKey);
std::string beaconUrgencyLabel(const app::L& l, BeaconType type);

// The taxonomy label of the beacon's activity, or its key.
std::string activityName(const Listing& listing);

struct CardContent {
    std::string title;
    std::string tag;  // the urgency label
    std::optional<std::string> subtitle;
    std::string seats;  // "1 spot total", "5 spots total"
    std::string language;
    std::optional<std::string> reward;
    std::optional<std::string> system;
    std::string age;
    BeaconSymbol symbol = BeaconSymbol::group;
    app::Argb color = 0;
    std::string pill;       // "My beacon", "Join" or "Respond"
    bool pillJoins = true;  // false: a tap on the pill is a tap on the card
    app::Argb borderColor = 0;
    int borderWidth = 1;
    std::optional<app::Argb> glow;  // urgent cards: the colour at 12 %
};
CardContent cardContent(const app::L& l, const Listing& listing, bool selected, bool isMine,
                        std::chrono::system_clock::time_point now);

// A colour with its alpha set to the fraction.
app::Argb withOpacity(app::Argb color, double fraction);

// Whether an urgent card's symbol pulses; reduced motion keeps it opaque.
bool pulseRuns(BeaconType type, bool reducedMotion);
inline constexpr std::chrono::milliseconds kPulseHalfPeriod{900};
inline constexpr double kPulseLowOpacity = 0.45;

struct LegendEntry {
    BeaconType type;
    std::string name;
    app::Argb color;
};
struct Legend {
    std::string title;                 // upper-cased
    std::vector<LegendEntry> entries;  // activity, transport, combat, medical
};
Legend beaconLegend(const app::L& l);

// The role when it holds more than white space, else the urgency label.
std::string listingHeadline(const app::L& l, const Listing& listing);

struct DetailRow {
    std::string label;
    std::string value;
};
struct DetailContent {
    std::string headline;
    BeaconSymbol symbol = BeaconSymbol::group;
    app::Argb color = 0;
    std::optional<std::string> subtitle;
    std::vector<DetailRow> rows;
    std::optional<std::string> note;  // activity beacons with a note
    bool owner = false;
    std::string answer;  // "Join" or "Respond" for everyone but the owner
};
// `uid` is the signed-in player's, when someone is.
DetailContent detailContent(const app::L& l, const Listing& listing,
                            const std::optional<std::string>& uid,
                            std::chrono::system_clock::time_point now);

struct DetailTexts {
    std::string noteCaption;
    std::string closeMine;
    std::string report;
    std::string reportTitle;
    std::string reportText;
    std::string cancel;
    std::string reported;      // snack bar
    std::string reportFailed;  // snack bar
    std::string closeFailed;   // snack bar
};
DetailTexts detailTexts(const app::L& l);

}  // namespace veltrakin::matchmaking
