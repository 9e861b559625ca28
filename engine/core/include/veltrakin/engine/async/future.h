// Future<T> and Promise<T>: one-shot results on the loop, awaitable from
// C++20 coroutines. A coroutine returning Future<T> starts at once and runs
// until its first co_await. Continuations always run as loop tasks, never
// inside the call that completes the future.
//
// An error that completes a future nobody ever listened to reaches the
// uncaught-error route under "zone", as an error escaping asynchronous work.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "veltrakin/engine/async/error_route.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::engine {

struct Unit {
    bool operator==(const Unit&) const = default;
};

template <typename T>
using Stored = std::conditional_t<std::is_void_v<T>, Unit, T>;

// Thrown into awaiters of a promise that was dropped without a result.
class BrokenPromise : public std::logic_error {
  public:
    BrokenPromise() : std::logic_error("broken promise: dropped without a result") {}
};

// The outcome of a future: a value or an error.
template <typename T>
class Result {
  public:
    static Result success(Stored<T> value) { return Result(std::move(value)); }
    static Result failure(std::exception_ptr error) { return Result(std::move(error)); }

    bool ok() const { return std::holds_alternative<Stored<T>>(data_); }
    // The value; rethrows the error.
    const Stored<T>& value() const {
        if (auto* e = std::get_if<std::exception_ptr>(&data_)) {
            std::rethrow_exception(*e);
        }
        return std::get<Stored<T>>(data_);
    }
    Stored<T>& value() {
        if (auto* e = std::get_if<std::exception_ptr>(&data_)) {
            std::rethrow_exception(*e);
        }
        return std::get<Stored<T>>(data_);
    }
    std::exception_ptr error() const {
        auto* e = std::get_if<std::exception_ptr>(&data_);
        return e ? *e : nullptr;
    }

  private:
    explicit Result(Stored<T> value) : data_(std::move(value)) {}
    explicit Result(std::exception_ptr error) : data_(std::move(error)) {}
    std::variant<Stored<T>, std::exception_ptr> data_;
};

namespace detail {

template <typename T>
class FutureState : public std::enable_shared_from_this<FutureState<T>> {
  public:
    using Callback = std::function<void(const Result<T>&)>;

    bool complete(Result<T> result) {
        if (result_) {
            return false;
        }
        result_.emplace(std::move(result));
        auto callbacks = std::move(callbacks_);
        callbacks_.clear();
        if (callbacks.empty()) {
            if (!result_->ok()) {
                watchUnobservedError();
            }
            return true;
        }
        auto self = this->shared_from_this();
        Scheduler::current().post([self, callbacks = std::move(callbacks)] {
            for (const auto& callback : callbacks) {
                callback(*self->result_);
            }
        });
        return true;
    }

    void addCallback(Callback callback) {
        *observed_ = true;
        if (!result_) {
            callbacks_.push_back(std::move(callback));
            return;
        }
        auto self = this->shared_from_this();
        Scheduler::current().post(
            [self, callback = std::move(callback)] { callback(*self->result_); });
    }

    bool ready() const { return result_.has_value(); }
    const std::optional<Result<T>>& result() const { return result_; }
    void markObserved() { *observed_ = true; }

  private:
    // An error nobody listens to by the end of the current loop turn is
    // reported, so failures of fire-and-forget work are never lost.
    void watchUnobservedError() {
        // The flag outlives the state: a future dropped unobserved still counts.
        auto observed = observed_;
        auto error = result_->error();
        Scheduler::current().post([observed, error] {
            if (!*observed) {
                reportUncaughtError(error, kZoneTag);
            }
        });
    }

    std::optional<Result<T>> result_;
    std::vector<Callback> callbacks_;
    std::shared_ptr<bool> observed_ = std::make_shared<bool>(false);
};

template <typename T>
struct CoroutinePromise;

}  // namespace detail

template <typename T = void>
class Future {
  public:
    using promise_type = detail::CoroutinePromise<T>;
    using ValueType = T;

    Future() = default;
    explicit Future(std::shared_ptr<detail::FutureState<T>> state) : state_(std::move(state)) {}

    bool valid() const { return state_ != nullptr; }
    bool isReady() const { return state_ && state_->ready(); }
    // The outcome once ready (tests read it after turning the loop).
    const std::optional<Result<T>>& result() const { return state_->result(); }
    bool succeeded() const { return isReady() && result()->ok(); }
    bool failed() const { return isReady() && !result()->ok(); }
    // The value of a ready future; rethrows its error.
    const Stored<T>& value() const {
        if (!isReady()) {
            throw std::logic_error("future not ready");
        }
        return result()->value();
    }
    std::exception_ptr error() const { return isReady() ? result()->error() : nullptr; }

    // Runs the callback as a loop task once the future completes.
    void onComplete(std::function<void(const Result<T>&)> callback) const {
        state_->addCallback(std::move(callback));
    }
    // Marks the outcome as taken care of: a later error is not reported.
    void ignore() const {
        if (state_) {
            state_->markObserved();
        }
    }

    struct Awaiter {
        std::shared_ptr<detail::FutureState<T>> state;
        std::optional<Result<T>> outcome;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            state->addCallback([this, handle](const Result<T>& result) {
                outcome.emplace(result);
                handle.resume();
            });
        }
        T await_resume() {
            if constexpr (std::is_void_v<T>) {
                outcome->value();
            } else {
                return std::move(outcome->value());
            }
        }
    };
    Awaiter operator co_await() const { return Awaiter{state_, std::nullopt}; }

  private:
    std::shared_ptr<detail::FutureState<T>> state_;
};

// The producing side of a future. Copies share one result; when the last copy
// goes without a result, the future fails with BrokenPromise.
template <typename T = void>
class Promise {
  public:
    Promise() : holder_(std::make_shared<Holder>()) {}

    Future<T> future() const { return Future<T>(holder_->state); }
    bool isCompleted() const { return holder_->state->ready(); }

    template <typename U = T>
    requires(!std::is_void_v<U>) bool setValue(U value) const {
        return holder_->state->complete(Result<T>::success(std::move(value)));
    }
    template <typename U = T>
    requires std::is_void_v<U>
    bool setValue() const { return holder_->state->complete(Result<T>::success(Unit{})); }
    bool setError(std::exception_ptr error) const {
        return holder_->state->complete(Result<T>::failure(std::move(error)));
    }
    template <typename E>
    bool setException(E error) const {
        return setError(std::make_exception_ptr(std::move(error)));
    }
    bool complete(const Result<T>& result) const { return holder_->state->complete(result); }

  private:
    struct Holder {
        std::shared_ptr<detail::FutureState<T>> state = std::make_shared<detail::FutureState<T>>();
        Holder() = default;
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;
        ~Holder() {
            if (!state->ready() && Scheduler::hasCurrent()) {
                state->complete(Result<T>::failure(std::make_exception_ptr(BrokenPromise())));
            }
        }
    };
    std::shared_ptr<Holder> holder_;
};

namespace detail {

template <typename T>
struct CoroutinePromiseBase {
    Promise<T> promise;

    Future<T> get_return_object() { return promise.future(); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { promise.setError(std::current_exception()); }
};

template <typename T>
struct CoroutinePromise : CoroutinePromiseBase<T> {
    template <typename U>
    void return_value(U&& value) {
        this->promise.setValue(T(std::forward<U>(value)));
    }
};

template <>
struct CoroutinePromise<void> : CoroutinePromiseBase<void> {
    void return_void() { this->promise.setValue(); }
};

}  // namespace detail

template <typename T>
Future<T> makeReadyFuture(T value) {
    Promise<T> promise;
    promise.setValue(std::move(value));
    return promise.future();
}

inline Future<void> makeReadyFuture() {
    Promise<void> promise;
    promise.setValue();
    return promise.future();
}

template <typename T>
Future<T> makeErrorFuture(std::exception_ptr error) {
    Promise<T> promise;
    promise.setError(std::move(error));
    return promise.future();
}

template <typename T, typename E>
Future<T> makeErrorFuture(E error) {
    return makeErrorFuture<T>(std::make_exception_ptr(std::move(error)));
}

// Completes after the delay on the loop's clock.
Future<void> delay(Scheduler::Duration duration);

}  // namespace veltrakin::engine
