// The engine's messenger: named channels between the application and the
// host's plug-ins. Every invocation, reply and event is delivered as a loop
// task. A call on a channel nobody answers fails with NotImplementedError.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/stream.h"
#include "veltrakin/engine/channels/value.h"

namespace veltrakin::engine {

// A failure answered by a channel's handler: a code, a message and details.
class ChannelError : public std::runtime_error {
  public:
    ChannelError(std::string code, std::string message, Value details = {});
    const std::string& code() const { return code_; }
    const std::string& message() const { return message_; }
    const Value& details() const { return details_; }

  private:
    std::string code_;
    std::string message_;
    Value details_;
};

// No handler answers the method (or the channel).
class NotImplementedError : public std::runtime_error {
  public:
    NotImplementedError(const std::string& channel, const std::string& method);
};

class Messenger {
  public:
    // Answers one invocation. It may throw ChannelError or NotImplementedError
    // (any other exception becomes ChannelError "error").
    using MethodHandler =
        std::function<Future<Value>(const std::string& method, const Value& args)>;
    // Gives the events of one listen(arguments); cancelling ends it.
    using StreamHandler = std::function<Stream<Value>(const Value& args)>;

    Messenger() = default;
    Messenger(const Messenger&) = delete;
    Messenger& operator=(const Messenger&) = delete;

    // An empty handler removes the channel's handler.
    void setMethodHandler(const std::string& channel, MethodHandler handler);
    void setStreamHandler(const std::string& channel, StreamHandler handler);

    Future<Value> invokeMethod(const std::string& channel, const std::string& method,
                               Value arguments = {});
    // A single-subscription stream; the handler is asked when it is listened to.
    Stream<Value> listen(const std::string& channel, Value arguments = {});

  private:
    std::map<std::string, MethodHandler> methods_;
    std::map<std::string, StreamHandler> streams_;
};

// A channel by name on a messenger, as the two sides use it.
class MethodChannel {
  public:
    MethodChannel(Messenger& messenger, std::string name)
        : messenger_(&messenger), name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    Future<Value> invoke(const std::string& method, Value arguments = {}) const {
        return messenger_->invokeMethod(name_, method, std::move(arguments));
    }
    void setHandler(Messenger::MethodHandler handler) const {
        messenger_->setMethodHandler(name_, std::move(handler));
    }

  private:
    Messenger* messenger_;
    std::string name_;
};

class EventChannel {
  public:
    EventChannel(Messenger& messenger, std::string name)
        : messenger_(&messenger), name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    Stream<Value> receive(Value arguments = {}) const {
        return messenger_->listen(name_, std::move(arguments));
    }
    void setHandler(Messenger::StreamHandler handler) const {
        messenger_->setStreamHandler(name_, std::move(handler));
    }

  private:
    Messenger* messenger_;
    std::string name_;
};

// Channel names name the plug-in: "veltrakin/<plug-in>".
inline std::string channelName(const std::string& plugin) {
    return "veltrakin/" + plugin;
}

}  // namespace veltrakin::engine
