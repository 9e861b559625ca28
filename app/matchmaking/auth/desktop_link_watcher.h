// Waits for the back end to confirm a Discord link: once the browser has
// opened the authorisation page, force-refreshes the ID token 2 seconds
// after each answer (never two at once) until its claims carry a non-empty
// "discordId", for at most 90 seconds counted from the browser opening.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/scheduler.h"
#include "veltrakin/engine/channels/value.h"

namespace veltrakin::matchmaking {

class DesktopLinkWatcher : public std::enable_shared_from_this<DesktopLinkWatcher> {
  public:
    // Opens the authorisation page; yes when the browser opened.
    using OpenBrowser = std::function<engine::Future<bool>()>;
    // Force-refreshes the ID token and gives its claims.
    using Refresh = std::function<engine::Future<engine::ValueMap>()>;

    static constexpr std::chrono::milliseconds kInterval = std::chrono::seconds(2);
    static constexpr std::chrono::milliseconds kTimeout = std::chrono::seconds(90);

    static std::shared_ptr<DesktopLinkWatcher> create(
        OpenBrowser openBrowser, Refresh refresh, std::chrono::milliseconds interval = kInterval,
        std::chrono::milliseconds timeout = kTimeout);

    // Starts on the first call; every call gives the same result: the claims
    // that hold the link. Fails with AuthFailedException
    // ("desktop_browser_failed", "desktop_link_timeout") or
    // AuthCancelledException.
    engine::Future<engine::ValueMap> run();
    void cancel();

    int refreshes() const { return refreshes_; }
    bool done() const { return done_; }
    // A refresh has been asked and not answered yet.
    bool refreshing() const { return refreshing_; }

  private:
    DesktopLinkWatcher(OpenBrowser openBrowser, Refresh refresh, std::chrono::milliseconds interval,
                       std::chrono::milliseconds timeout);

    void _arm();
    void _refreshOnce();
    void _onRefreshed(const engine::Result<engine::ValueMap>& answer);
    void _stop();
    void _fail(std::exception_ptr failure);

    OpenBrowser openBrowser_;
    Refresh refresh_;
    std::chrono::milliseconds interval_;
    std::chrono::milliseconds timeout_;

    engine::Promise<engine::ValueMap> result_;
    std::optional<engine::Scheduler::TimerId> refreshTimer_;
    std::optional<engine::Scheduler::TimerId> timeoutTimer_;
    bool started_ = false;
    bool done_ = false;
    bool refreshing_ = false;
    int refreshes_ = 0;
};

}  // namespace veltrakin::matchmaking
