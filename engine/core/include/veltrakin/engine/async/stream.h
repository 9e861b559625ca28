// Stream<T>: a sequence of values and errors delivered on the loop, ended by
// "done". A StreamController feeds it. Single-subscription streams keep what
// was added before the listener came; broadcast streams serve any number of
// listeners and drop what is added while nobody listens. Every event reaches
// a listener as its own loop task; after cancel() nothing more arrives.
#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include "veltrakin/engine/async/future.h"

namespace veltrakin::engine {

namespace detail {

// The type-erased side of a subscription that Subscription holds. ListenerState is the
// implementation shown here.
struct SubscriptionCore {
    virtual ~SubscriptionCore() = default;
    virtual Future<void> cancel() = 0;
    virtual bool active() const = 0;
};

}  // namespace detail

// A listener's handle. Cancelling stops delivery at once and gives a future
// that completes when the source has let go.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<detail::SubscriptionCore> core)
        : core_(std::move(core)) {}

    // Moving the core out leaves this handle empty, so a second cancel() returns an already
    // completed future and operator bool turns false. The source's future is returned only the
    // first time.
    Future<void> cancel() {
        if (!core_) {
            return makeReadyFuture();
        }
        auto core = std::move(core_);
        return core->cancel();
    }
    // Unlike operator bool, this also turns false once the stream has delivered done, even though
    // the handle still holds its core.
    bool active() const { return core_ && core_->active(); }
    explicit operator bool() const { return core_ != nullptr; }

  private:
    std::shared_ptr<detail::SubscriptionCore> core_;
};

template <typename T>
struct StreamListener {
    std::function<void(const T&)> onData;
    std::function<void(std::exception_ptr)> onError;  // none: errors go to the route
    std::function<void()> onDone;
};

namespace detail {

template <typename T>
class StreamSource;

template <typename T>
class ListenerState : public SubscriptionCore {
  public:
    // An active listener keeps its source alive, as a subscription keeps its
    // chain of streams alive; the link goes when it cancels or the stream ends.
    ListenerState(std::shared_ptr<StreamSource<T>> source, StreamListener<T> listener)
        : source_(std::move(source)), listener_(std::move(listener)) {}

    Future<void> cancel() override;
    bool active() const override { return active_; }

    // Deliveries are loop tasks posted before they run, so the active_ check drops any event still
    // queued when cancel() or done came in between.
    void deliverData(const T& value) {
        if (active_ && listener_.onData) {
            listener_.onData(value);
        }
    }
    void deliverError(std::exception_ptr error) {
        if (!active_) {
            return;
        }
        if (listener_.onError) {
            listener_.onError(error);
        } else {
            reportUncaughtError(error, kZoneTag);
        }
    }
    // State is cleared before onDone runs: active_ goes false, the source link is dropped and the
    // listener's functions are released. Only then is the moved-out onDone called, so events
    // queued after done are ignored and the listener's captures do not outlive the stream.
    void deliverDone() {
        if (!active_) {
            return;
        }
        active_ = false;
        source_.reset();
        auto onDone = std::move(listener_.onDone);
        listener_ = {};
        if (onDone) {
            onDone();
        }
    }

  private:
    std::shared_ptr<StreamSource<T>> source_;
    StreamListener<T> listener_;
    bool active_ = true;
};

template <typename T>
class StreamSource : public std::enable_shared_from_this<StreamSource<T>> {
  public:
    using Event = std::variant<T, std::exception_ptr, Unit>;  // data, error, done

    explicit StreamSource(bool broadcast) : broadcast_(broadcast) {}

    bool broadcast() const { return broadcast_; }
    void addData(T value) { add(Event(std::in_place_index<0>, std::move(value))); }
    void addError(std::exception_ptr error) {
        add(Event(std::in_place_index<1>, std::move(error)));
    }
    void addDone() {
        if (!closed_) {
            add(Event(std::in_place_index<2>, Unit{}));
        }
    }
    bool closed() const { return closed_; }
    bool hasListener() const { return !listeners_.empty(); }

    // Done marks the source closed before dispatch, so any later add throws. With no listener, a
    // single-subscription stream buffers events only until its first listen. After that listener
    // cancels, events are dropped, as they always are on a broadcast stream.
    void add(Event event) {
        if (closed_) {
            throw std::logic_error("stream: event added after close");
        }
        if (std::holds_alternative<Unit>(event)) {
            closed_ = true;
        }
        if (listeners_.empty()) {
            if (!broadcast_ && !everListened_) {
                buffer_.push_back(std::move(event));
            }
            return;
        }
        dispatch(std::move(event), listeners_);
        // A closed stream drops its listener list here. Each listener's posted done task still
        // holds its own state.
        if (closed_) {
            listeners_.clear();
        }
    }

    // A single-subscription stream refuses a second listen even after the first listener
    // cancelled. The buffer is replayed only to the newcomer, one task per event and in order. If
    // the buffer held done, the newcomer is not kept in listeners_.
    Subscription listen(StreamListener<T> listener) {
        if (!broadcast_ && everListened_) {
            throw std::logic_error("stream: already listened to");
        }
        auto state =
            std::make_shared<ListenerState<T>>(this->shared_from_this(), std::move(listener));
        // Captured before the push below, so onListen fires whenever the list goes from empty to
        // non-empty. On a broadcast stream that can happen more than once.
        bool first = listeners_.empty();
        everListened_ = true;
        // The newcomer is not added to listeners_. It gets done through its own posted task and
        // never triggers onListen.
        if (closed_ && broadcast_) {
            // A closed broadcast stream just ends the newcomer.
            Scheduler::current().post([state] { state->deliverDone(); });
            return Subscription(state);
        }
        std::vector<std::shared_ptr<ListenerState<T>>> only{state};
        for (auto& event : buffer_) {
            dispatch(std::move(event), only);
        }
        buffer_.clear();
        if (!closed_) {
            listeners_.push_back(state);
        }
        if (first && onListen) {
            onListen();
        }
        return Subscription(state);
    }

    // A state not in the list (already removed) leaves the source untouched and yields a ready
    // future. Only removing the last listener returns onCancel's future, so the caller can wait
    // for the source to let go.
    Future<void> remove(ListenerState<T>* state) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->get() == state) {
                listeners_.erase(it);
                if (listeners_.empty() && onCancel) {
                    return onCancel();
                }
                break;
            }
        }
        return makeReadyFuture();
    }

    std::function<void()> onListen;
    std::function<Future<void>()> onCancel;

  private:
    // Every listener's delivery shares the one event: a large value (a
    // query's documents) is never copied on its way.
    void dispatch(Event event, const std::vector<std::shared_ptr<ListenerState<T>>>& to) {
        // The one shared const event is read by every posted task. Data is passed by const
        // reference, so each listener sees the same object.
        auto shared = std::make_shared<const Event>(std::move(event));
        for (const auto& listener : to) {
            Scheduler::current().post([listener, shared] {
                switch (shared->index()) {
                    case 0:
                        listener->deliverData(std::get<0>(*shared));
                        break;
                    case 1:
                        listener->deliverError(std::get<1>(*shared));
                        break;
                    default:
                        listener->deliverDone();
                        break;
                }
            });
        }
    }

    bool broadcast_;
    bool closed_ = false;
    bool everListened_ = false;
    std::deque<Event> buffer_;
    std::vector<std::shared_ptr<ListenerState<T>>> listeners_;
};

// active_ goes false before anything else, so deliveries already queued for this listener are
// skipped. A second call returns a ready future without touching the source.
template <typename T>
Future<void> ListenerState<T>::cancel() {
    if (!active_) {
        return makeReadyFuture();
    }
    active_ = false;
    // Moving the link out releases this listener's hold on its source once remove() returns.
    auto source = std::move(source_);
    return source ? source->remove(this) : makeReadyFuture();
}

}  // namespace detail

template <typename T>
class Stream {
  public:
    Stream() = default;
    explicit Stream(std::shared_ptr<detail::StreamSource<T>> source) : source_(std::move(source)) {}

    bool valid() const { return source_ != nullptr; }
    bool isBroadcast() const { return source_ && source_->broadcast(); }

    Subscription listen(std::function<void(const T&)> onData,
                        std::function<void(std::exception_ptr)> onError = {},
                        std::function<void()> onDone = {}) const {
        return source_->listen({std::move(onData), std::move(onError), std::move(onDone)});
    }

    // A stream of f(value) for each value; errors and done pass through.
    template <typename F>
    auto map(F f) const -> Stream<std::invoke_result_t<F, const T&>>;

  private:
    std::shared_ptr<detail::StreamSource<T>> source_;
};

template <typename T>
class StreamController {
  public:
    explicit StreamController(bool broadcast = false)
        : source_(std::make_shared<detail::StreamSource<T>>(broadcast)) {}
    static StreamController broadcast() { return StreamController(true); }

    Stream<T> stream() const { return Stream<T>(source_); }
    void add(T value) const { source_->addData(std::move(value)); }
    void addError(std::exception_ptr error) const { source_->addError(std::move(error)); }
    template <typename E>
    void addException(E error) const {
        addError(std::make_exception_ptr(std::move(error)));
    }
    // Ends the stream; closing twice does nothing.
    void close() const { source_->addDone(); }
    bool isClosed() const { return source_->closed(); }
    bool hasListener() const { return source_->hasListener(); }

    // Called when the first listener comes, and when the last one cancels.
    void setOnListen(std::function<void()> f) const { source_->onListen = std::move(f); }
    void setOnCancel(std::function<Future<void>()> f) const { source_->onCancel = std::move(f); }

  private:
    std::shared_ptr<detail::StreamSource<T>> source_;
};

template <typename T>
template <typename F>
auto Stream<T>::map(F f) const -> Stream<std::invoke_result_t<F, const T&>> {
    using U = std::invoke_result_t<F, const T&>;
    // The mapped stream keeps the upstream's mode: broadcast if the upstream is broadcast,
    // single-subscription otherwise.
    auto out = std::make_shared<detail::StreamSource<U>>(isBroadcast());
    // The upstream callbacks hold out only weakly. out owns onListen, which holds the upstream
    // subscription, so a strong capture would keep out alive through its own chain.
    std::weak_ptr<detail::StreamSource<U>> weakOut = out;
    // Shared between onListen and onCancel, so the subscription made on listen is the one
    // cancelled later.
    auto upstream = std::make_shared<Subscription>();
    auto source = source_;
    // The upstream is listened to lazily: only when out gets its first listener, not when map() is
    // called.
    out->onListen = [weakOut, upstream, source, f]() {
        *upstream = Stream<T>(source).listen(
            [weakOut, f](const T& value) {
                auto o = weakOut.lock();
                // Adding to a closed source throws, so values arriving after out was closed are
                // discarded here instead.
                if (!o || o->closed()) {
                    return;
                }
                // An exception thrown by f becomes an error event on out, and the mapping
                // continues with the next value.
                try {
                    o->addData(f(value));
                } catch (...) {
                    o->addError(std::current_exception());
                }
            },
            [weakOut](std::exception_ptr error) {
                if (auto o = weakOut.lock(); o && !o->closed()) {
                    o->addError(error);
                }
            },
            [weakOut] {
                if (auto o = weakOut.lock()) {
                    // addDone does nothing on an already closed source, so this needs no closed()
                    // check.
                    o->addDone();
                }
            });
    };
    // Cancelling the last listener of out cancels the upstream. Its future tells the caller when
    // the upstream source has let go.
    out->onCancel = [upstream] { return upstream->cancel(); };
    return Stream<U>(out);
}

}  // namespace veltrakin::engine
