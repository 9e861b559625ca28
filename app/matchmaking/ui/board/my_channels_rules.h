// The board's "My channels" section: which sessions it lists, what each row
// shows and offers, its texts, and opening a voice channel in Discord.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/l10n/l.h"
#include "app/matchmaking/auth/url_opener.h"
#include "app/matchmaking/models/match.h"
#include "veltrakin/engine/async/future.h"

namespace veltrakin::matchmaking {

enum class ChannelAction { openDiscord, relist, freeAbsentSeats, closeSession, leave };

struct ChannelButton {
    ChannelAction action;
    std::string label;
    std::string argument;  // the session's listingId for relist, its id otherwise
};

struct ChannelRow {
    std::string matchId;
    std::string voiceChannelId;
    bool poster = false;
    std::string occupancy;  // "3/4" or "2 online"
    // In session by the sessions' rule, or its beacon closed.
    bool inSession = false;
    std::string status;  // "In session" or "Recruiting"
    std::vector<ChannelButton> buttons;
};

// The player's sessions that have a voice channel, in their order; empty
// when nobody is signed in.
std::vector<ChannelRow> channelRows(const app::L& l, const std::optional<std::string>& uid,
                                    const std::vector<Match>& myMatches);
std::string occupancyText(const app::L& l, const Match& match);

struct ChannelTexts {
    std::string heading;  // in capitals
    std::string rowTitle;
    std::string freeSeatsTitle;
    std::string freeSeatsText;
    std::string freeSeatsConfirm;
    std::string closeTitle;
    std::string closeText;
    std::string closeConfirm;
    std::string cancel;
    std::string openFailed;
    std::string relistFailed;
    std::string freeSeatsFailed;
    std::string closeFailed;
    std::string leaveFailed;
};
ChannelTexts channelTexts(const app::L& l);

// Where the sessions' voice channels live: the Discord server and the host
// of Discord's web application.
struct VoiceChannelSettings {
    std::string discordServerId;
    std::string discordWebHost;
};
std::string discordClientChannelUrl(const VoiceChannelSettings& settings,
                                    const std::string& channelId);
std::string discordWebChannelUrl(const VoiceChannelSettings& settings,
                                 const std::string& channelId);

// The Discord client first; when it refuses, Discord's web application. An
// error on the way ends with false (after a failing first try the web
// address is not tried). Never fails.
engine::Future<bool> openVoiceChannel(UrlOpener& opener, VoiceChannelSettings settings,
                                      std::string channelId);

}  // namespace veltrakin::matchmaking
