/*
 * Stores one handler per channel name; an invocation is posted to the current scheduler and finds
 * its handler only when that task runs, and failures reaching the caller become ChannelError
 * unless they already are ChannelError or NotImplementedError. listen returns a stream whose first
 * listen posts a task that asks the handler for its stream and forwards that stream's data, errors
 * and end, until the application cancels.
 */
#include "veltrakin/engine/channels/messenger.h"

#include <memory>

namespace veltrakin::engine {

// The what() text joins both parts: code "denied" with message "no access" reads "denied: no
// access".
ChannelError::ChannelError(std::string code, std::string message, Value details)
    : std::runtime_error(code + ": " + message),
      code_(std::move(code)),
      message_(std::move(message)),
      details_(std::move(details)) {}

NotImplementedError::NotImplementedError(const std::string& channel, const std::string& method)
    : std::runtime_error("not implemented: " + channel + (method.empty() ? "" : "#" + method)) {}

void Messenger::setMethodHandler(const std::string& channel, MethodHandler handler) {
    // Since lookup happens in the posted task, an invocation made before this call but not yet run
    // uses the new handler.
    if (handler) {
        methods_[channel] = std::move(handler);
    } else {
        methods_.erase(channel);
    }
}

void Messenger::setStreamHandler(const std::string& channel, StreamHandler handler) {
    if (handler) {
        streams_[channel] = std::move(handler);
    } else {
        streams_.erase(channel);
    }
}

namespace {

// Std exceptions keep their what() as message under code "error"; anything else becomes "unknown
// error".
std::exception_ptr asChannelFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ChannelError&) {
        return error;
    } catch (const NotImplementedError&) {
        return error;
    } catch (const std::exception& e) {
        return std::make_exception_ptr(ChannelError("error", e.what()));
    } catch (...) {
        return std::make_exception_ptr(ChannelError("error", "unknown error"));
    }
}

}  // namespace

Future<Value> Messenger::invokeMethod(const std::string& channel, const std::string& method,
                                      Value arguments) {
    Promise<Value> reply;
    // Channel, method and arguments are captured by value because the task runs after this call
    // returns; `this` is captured raw, so the messenger has to outlive its pending tasks.
    Scheduler::current().post([this, reply, channel, method, arguments = std::move(arguments)] {
        auto it = methods_.find(channel);
        if (it == methods_.end()) {
            // An unknown channel fails the reply; the caller never sees an exception from
            // invokeMethod itself.
            reply.setException(NotImplementedError(channel, method));
            return;
        }
        try {
            Future<Value> answer = it->second(method, arguments);
            answer.onComplete([reply](const Result<Value>& result) {
                if (result.ok()) {
                    reply.setValue(result.value());
                } else {
                    reply.setError(asChannelFailure(result.error()));
                }
            });
        } catch (...) {
            // A handler that throws before returning fails the reply the same way as one whose
            // future fails.
            reply.setError(asChannelFailure(std::current_exception()));
        }
    });
    return reply.future();
}

Stream<Value> Messenger::listen(const std::string& channel, Value arguments) {
    using Source = detail::StreamSource<Value>;
    auto events = std::make_shared<Source>(false);
    // Upstream callbacks hold only this weak reference, so they stop forwarding once the
    // application's side releases the source.
    std::weak_ptr<Source> weak = events;
    auto upstream = std::make_shared<Subscription>();
    // Set on cancel so a listen task still queued does not start the handler's stream afterwards.
    auto cancelled = std::make_shared<bool>(false);
    // The handler's stream is asked for as a loop task once the application
    // listens; the application's listener keeps `events` alive meanwhile.
    events->onListen = [this, channel, arguments, upstream, cancelled, weak] {
        Scheduler::current().post([this, channel, arguments, upstream, cancelled, weak] {
            auto out = weak.lock();
            if (*cancelled || !out) {
                return;
            }
            auto it = streams_.find(channel);
            if (it == streams_.end()) {
                // A channel without a stream handler yields one NotImplementedError for method
                // "listen", then the end.
                out->addError(std::make_exception_ptr(NotImplementedError(channel, "listen")));
                out->addDone();
                return;
            }
            try {
                Stream<Value> source = it->second(arguments);
                *upstream = source.listen(
                    [weak](const Value& v) {
                        // Data and errors arriving after the stream closed are dropped.
                        if (auto o = weak.lock(); o && !o->closed()) {
                            o->addData(v);
                        }
                    },
                    [weak](std::exception_ptr e) {
                        if (auto o = weak.lock(); o && !o->closed()) {
                            o->addError(asChannelFailure(e));
                        }
                    },
                    [weak] {
                        if (auto o = weak.lock()) {
                            o->addDone();
                        }
                    });
            } catch (...) {
                out->addError(asChannelFailure(std::current_exception()));
                out->addDone();
            }
        });
    };
    events->onCancel = [upstream, cancelled] {
        *cancelled = true;
        // Also cancels the handler's stream and returns what that cancel returns.
        return upstream->cancel();
    };
    return Stream<Value>(events);
}

}  // namespace veltrakin::engine
