/*
 * Opens an address by calling "open" on the launcher channel with a map holding "url"; the answer
 * counts as yes only when it is a boolean true, so any other reply gives false.
 */
#include "app/platform/url_launcher.h"

namespace veltrakin::platform {

namespace {

// The url is taken by value so the coroutine frame owns its copy across the suspension.
engine::Future<bool> openOver(engine::Messenger& messenger, std::string url) {
    engine::MethodChannel channel(messenger, kUrlLauncherChannel);
    const std::string method = "open";
    engine::ValueMap arguments;
    arguments["url"] = std::move(url);
    engine::Value answer = co_await channel.invoke(method, engine::Value(std::move(arguments)));
    co_return answer.isBool() && answer.asBool();
}

}  // namespace

engine::Future<bool> ChannelUrlOpener::open(const std::string& url) {
    return openOver(messenger_, url);
}

}  // namespace veltrakin::platform
