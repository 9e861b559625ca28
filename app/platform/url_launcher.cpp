#include "app/platform/url_launcher.h"

namespace ve {

namespace {

Future<bool> openOver(Messenger& messenger, std::string url) {
    MethodChannel channel(messenger, kUrlLauncherChannel);
    const std::string method = "open";
    ValueMap arguments;
    arguments["url"] = std::move(url);
    Value answer = co_await channel.invoke(method, Value(std::move(arguments)));
    co_return answer.isBool() && answer.asBool();
}

}  // namespace

Future<bool> ChannelUrlOpener::open(const std::string& url) {
    return openOver(messenger_, url);
}

}  // namespace ve
