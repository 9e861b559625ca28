/*
 * Drives one wait for a Discord link as a chain of callbacks on the current scheduler. run opens
 * the browser, then starts the overall timeout and the first refresh timer. Each refresh answer
 * either arms the next timer or completes the result. The callbacks keep the object alive through
 * the shared pointer each one captures. Once the result is settled, _stop and the done flag turn
 * every late callback into a no-op.
 */
#include "app/matchmaking/auth/desktop_link_watcher.h"

#include "app/matchmaking/auth/auth_failures.h"
#include "app/matchmaking/auth/identity_claims.h"

namespace veltrakin::matchmaking {

std::shared_ptr<DesktopLinkWatcher> DesktopLinkWatcher::create(OpenBrowser openBrowser,
                                                               Refresh refresh,
                                                               std::chrono::milliseconds interval,
                                                               std::chrono::milliseconds timeout) {
    // shared_from_this needs the object owned by a shared_ptr, which is why construction goes only
    // through create.
    return std::shared_ptr<DesktopLinkWatcher>(
        new DesktopLinkWatcher(std::move(openBrowser), std::move(refresh), interval, timeout));
}

DesktopLinkWatcher::DesktopLinkWatcher(OpenBrowser openBrowser, Refresh refresh,
                                       std::chrono::milliseconds interval,
                                       std::chrono::milliseconds timeout)
    : openBrowser_(std::move(openBrowser)),
      refresh_(std::move(refresh)),
      interval_(interval),
      timeout_(timeout) {}

engine::Future<engine::ValueMap> DesktopLinkWatcher::run() {
    if (started_) {
        return result_.future();
    }
    started_ = true;
    // Every callback holds self, so the watcher lives until its timers and futures have answered,
    // even if the caller drops it.
    auto self = shared_from_this();
    auto browserFailed = [self] {
        self->_fail(std::make_exception_ptr(AuthFailedException("desktop_browser_failed")));
    };
    engine::Future<bool> opened;
    try {
        opened = openBrowser_();
    } catch (...) {
        browserFailed();
        return result_.future();
    }
    opened.onComplete([self, browserFailed](const engine::Result<bool>& answer) {
        // A cancel made while the browser was opening has already settled the result.
        if (self->done_) {
            return;
        }
        if (!answer.ok() || !answer.value()) {
            browserFailed();
            return;
        }
        // The timeout clears its own id before failing, so _stop does not try to cancel a timer
        // that has already fired.
        self->timeoutTimer_ = engine::Scheduler::current().startTimer(self->timeout_, [self] {
            self->timeoutTimer_.reset();
            self->_fail(std::make_exception_ptr(AuthFailedException("desktop_link_timeout")));
        });
        // The first refresh also waits one interval.
        self->_arm();
    });
    return result_.future();
}

void DesktopLinkWatcher::cancel() {
    _fail(std::make_exception_ptr(AuthCancelledException()));
}

void DesktopLinkWatcher::_arm() {
    if (done_) {
        return;
    }
    auto self = shared_from_this();
    refreshTimer_ = engine::Scheduler::current().startTimer(interval_, [self] {
        self->refreshTimer_.reset();
        self->_refreshOnce();
    });
}

void DesktopLinkWatcher::_refreshOnce() {
    if (done_) {
        return;
    }
    // Counts every attempt, including failed ones.
    ++refreshes_;
    refreshing_ = true;
    engine::Future<engine::ValueMap> answer;
    try {
        answer = refresh_();
    } catch (...) {
        // A refresh that fails at once counts as no answer, like a late failure.
        engine::Promise<engine::ValueMap> failed;
        failed.setError(std::current_exception());
        answer = failed.future();
    }
    auto self = shared_from_this();
    // The next timer is armed only from this answer's callback, so at most one refresh is in
    // flight.
    answer.onComplete(
        [self](const engine::Result<engine::ValueMap>& claims) { self->_onRefreshed(claims); });
}

void DesktopLinkWatcher::_onRefreshed(const engine::Result<engine::ValueMap>& answer) {
    // Cleared even when done, so refreshing() reads false after a late answer.
    refreshing_ = false;
    if (done_) {
        return;
    }
    // An error and claims without the Discord id both just schedule another try; only the timeout
    // or a cancel ends the wait.
    if (!answer.ok() || !hasDiscordClaim(answer.value())) {
        _arm();
        return;
    }
    _stop();
    // _stop has already set done_, so any callback still queued returns early; the promise is
    // checked before it is completed.
    if (!result_.isCompleted()) {
        result_.setValue(answer.value());
    }
}

void DesktopLinkWatcher::_stop() {
    done_ = true;
    // Cancelling both timers keeps a pending refresh or timeout from firing after the result is
    // settled.
    auto& loop = engine::Scheduler::current();
    if (refreshTimer_) {
        loop.cancelTimer(*refreshTimer_);
        refreshTimer_.reset();
    }
    if (timeoutTimer_) {
        loop.cancelTimer(*timeoutTimer_);
        timeoutTimer_.reset();
    }
}

void DesktopLinkWatcher::_fail(std::exception_ptr failure) {
    if (done_) {
        return;
    }
    _stop();
    if (!result_.isCompleted()) {
        result_.setError(std::move(failure));
    }
}

}  // namespace veltrakin::matchmaking
