// The Discord-required sheet: which display its state gives, what each
// display shows, the error text of a failure code, and its fixed texts.
#pragma once

#include <optional>
#include <string>

#include "app/l10n/l.h"

namespace veltrakin::matchmaking {

enum class DiscordSheetDisplay { ready, linking, failed };

DiscordSheetDisplay discordSheetDisplay(bool busy, const std::optional<std::string>& errorCode);

struct DiscordSheetView {
    DiscordSheetDisplay display;
    std::string linkLabel;  // "Link my Discord", or "Retry" after a failure
    bool linkEnabled;
    bool waitingShown;
    std::optional<std::string> errorText;
    bool cancelStopsLink;  // Cancel also calls cancelDiscordLink
};

DiscordSheetView discordSheetView(const app::L& l, bool busy,
                                  const std::optional<std::string>& errorCode);

// The first matching row of the error table; any other code gets the general text.
std::string discordLinkErrorText(const app::L& l, const std::string& code);

struct DiscordSheetTexts {
    std::string title;
    std::string explanation;
    std::string consent;
    std::string waiting;
    std::string link;
    std::string retry;
    std::string cancel;
};

DiscordSheetTexts discordSheetTexts(const app::L& l);

}  // namespace veltrakin::matchmaking
