// The outside services the crew's sheets and links use beyond the
// matchmaking state: the URL opener, the clipboard, the build number shown
// in the account sheet, the host of the legal pages, where the voice
// channels live and the desktop's motion setting. The composition root
// gives them; a view whose service is missing treats it as refusing.
#pragma once

#include <memory>
#include <string>

#include "app/matchmaking/auth/url_opener.h"
#include "app/matchmaking/ui/board/my_channels_rules.h"
#include "app/matchmaking/ui/board/reduced_motion.h"
#include "app/matchmaking/ui/controls/clipboard.h"

namespace veltrakin::matchmaking {

struct IdentityServices {
    std::shared_ptr<UrlOpener> urlOpener;
    std::shared_ptr<Clipboard> clipboard;
    int buildNumber = 0;
    std::string legalPagesHost;
    VoiceChannelSettings voiceChannels;     // where the crew's voice channels live
    std::shared_ptr<ReducedMotion> motion;  // whether the desktop asks for less motion
};

}  // namespace veltrakin::matchmaking
