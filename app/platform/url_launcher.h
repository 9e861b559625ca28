// The URL opener over the URL launcher plug-in's channel
// ("veltrakin/url_launcher", method "open"): yes when the address opened.
#pragma once

#include <memory>
#include <string>

#include "app/matchmaking/auth/url_opener.h"
#include "veltrakin/engine/channels/messenger.h"

namespace veltrakin::platform {

inline constexpr const char* kUrlLauncherChannel = "veltrakin/url_launcher";

class ChannelUrlOpener : public veltrakin::matchmaking::UrlOpener {
  public:
    explicit ChannelUrlOpener(engine::Messenger& messenger) : messenger_(messenger) {}
    // A failure of the channel (no plug-in, bad arguments) fails the
    // future; the callers count it as no.
    engine::Future<bool> open(const std::string& url) override;

  private:
    engine::Messenger& messenger_;
};

// The opener over the given messenger, as the crew's start-up steps build it.
inline std::shared_ptr<veltrakin::matchmaking::UrlOpener> channelUrlOpener(
    engine::Messenger& messenger) {
    return std::make_shared<ChannelUrlOpener>(messenger);
}

}  // namespace veltrakin::platform
