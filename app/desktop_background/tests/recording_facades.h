// Recording stand-ins for the four facades and the update controller: each
// call is written to one shared journal ("window.hide", "tray.install"), so
// a test reads what background mode did and in which order; answers and
// failures are set by the test.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/desktop_background/background_updates.h"
#include "app/desktop_background/facades.h"
#include "app/platform/autostart/autostart_error.h"
#include "app/platform/notifications/notification_service.h"

namespace veltrakin::desktop_background::testing {

using Journal = std::vector<std::string>;

// Returns a failed future carrying a NotificationError with the given text when fail is set,
// otherwise an already completed one. The tray's destroy and the notifier's show both use it, so
// each can be made to fail by a flag.
inline engine::Future<void> doneOr(bool fail, const char* what) {
    if (fail) {
        return engine::makeErrorFuture<void>(platform::NotificationError(what));
    }
    return engine::makeReadyFuture();
}

// Each call is written to the journal before its effect runs. visible and focused start true and
// are public, so a test sets them to steer what the two queries answer. Only focus() and the test
// ever change focused.
class RecordingWindow : public WindowFacade {
  public:
    explicit RecordingWindow(Journal& journal) : journal_(journal) {}

    engine::Future<void> hide() override {
        return record("window.hide", [this] { visible = false; });
    }
    engine::Future<void> show() override {
        return record("window.show", [this] { visible = true; });
    }
    engine::Future<void> focus() override {
        return record("window.focus", [this] { focused = true; });
    }
    engine::Future<void> destroy() override {
        return record("window.destroy", [] {});
    }
    // The query itself is journaled, so a test can see that background mode asked before it
    // notified, e.g. "window.isVisible", "window.isFocused", then "notify ...".
    engine::Future<bool> isVisible() override {
        journal_.push_back("window.isVisible");
        return engine::makeReadyFuture(visible);
    }
    engine::Future<bool> isFocused() override {
        journal_.push_back("window.isFocused");
        return engine::makeReadyFuture(focused);
    }
    // Records the flag as text, e.g. "window.setPreventClose true", and changes no field.
    engine::Future<void> setPreventClose(bool prevent) override {
        return record(std::string("window.setPreventClose ") + (prevent ? "true" : "false"), [] {});
    }
    // Keeps only the latest callback; a second call replaces the first.
    void setOnClose(std::function<void()> onClose) override { onClose_ = std::move(onClose); }

    // The window manager reports a close request.
    void requestClose() {
        // With no callback registered, a close request does nothing, so a test may call this
        // before background mode has started.
        if (onClose_) {
            onClose_();
        }
    }
    bool hasCloseCallback() const { return static_cast<bool>(onClose_); }

    bool visible = true;
    bool focused = true;

  private:
    // The entry is pushed before the effect, so journal order matches call order. These calls
    // never fail.
    engine::Future<void> record(std::string call, const std::function<void()>& effect) {
        journal_.push_back(std::move(call));
        effect();
        return engine::makeReadyFuture();
    }

    Journal& journal_;
    std::function<void()> onClose_;
};

class RecordingTray : public TrayFacade {
  public:
    explicit RecordingTray(Journal& journal) : journal_(journal) {}

    // The call is journaled before failInstall is checked, so a failed install still shows up. On
    // failure the menu and callbacks are not stored, and menus stays as it was.
    engine::Future<void> install(std::string iconAsset, std::vector<TrayMenuEntry> entries,
                                 ClickCallback onClick, MenuCallback onMenu,
                                 std::string tooltip) override {
        // Only the icon and tooltip go into the text, e.g. "tray.install assets/tray/veltrakin.ico
        // Veltrakin". Entries and callbacks are kept elsewhere.
        journal_.push_back("tray.install " + iconAsset + " " + tooltip);
        if (failInstall) {
            return engine::makeErrorFuture<void>(std::runtime_error("tray_unavailable"));
        }
        // The installed menu becomes menus[0] and each updateMenu appends one more, so index 0 is
        // always the first menu handed over.
        menus.push_back(std::move(entries));
        onClick_ = std::move(onClick);
        onMenu_ = std::move(onMenu);
        return engine::makeReadyFuture();
    }
    engine::Future<void> updateMenu(std::vector<TrayMenuEntry> entries) override {
        journal_.push_back("tray.updateMenu");
        menus.push_back(std::move(entries));
        return engine::makeReadyFuture();
    }
    engine::Future<void> destroy() override {
        journal_.push_back("tray.destroy");
        return doneOr(failDestroy, "tray gone");
    }

    // Act as the user: these invoke the callbacks stored by the last successful install.
    void click() { onClick_(); }
    void choose(const std::string& key) { onMenu_(key); }

    bool failInstall = false;
    bool failDestroy = false;
    std::vector<std::vector<TrayMenuEntry>> menus;  // every menu handed over

  private:
    Journal& journal_;
    ClickCallback onClick_;
    MenuCallback onMenu_;
};

class RecordingAutostart : public AutostartFacade {
  public:
    explicit RecordingAutostart(Journal& journal) : journal_(journal) {}

    engine::Future<bool> isEnabled() override {
        journal_.push_back("autostart.isEnabled");
        return engine::makeReadyFuture(enabled);
    }
    engine::Future<void> enable() override { return change("autostart.enable", true); }
    engine::Future<void> disable() override { return change("autostart.disable", false); }

    bool enabled = false;
    bool fail = false;

  private:
    // When fail is set, enabled keeps its old value and the future fails with an AutostartError.
    // Otherwise enabled takes the new value.
    engine::Future<void> change(const char* call, bool to) {
        journal_.push_back(call);
        if (fail) {
            return engine::makeErrorFuture<void>(platform::AutostartError("read-only folder"));
        }
        enabled = to;
        return engine::makeReadyFuture();
    }

    Journal& journal_;
};

class RecordingNotifier : public NotifierFacade {
  public:
    explicit RecordingNotifier(Journal& journal) : journal_(journal) {}

    // init is neither journaled nor able to fail.
    engine::Future<void> init() override { return engine::makeReadyFuture(); }
    engine::Future<void> show(std::string title, std::string body) override {
        journal_.push_back("notify " + title + " | " + body);
        // The "notify title | body" entry is written even when fail makes the future fail.
        return doneOr(fail, "server gone");
    }

    bool fail = false;

  private:
    Journal& journal_;
};

// The update controller as background mode sees it.
class FakeUpdates : public BackgroundUpdates, public engine::ChangeNotifier {
  public:
    explicit FakeUpdates(Journal& journal) : journal_(journal) {}

    bool isReady() const override { return ready; }
    // Forwards to the ChangeNotifier base, so the notifyListeners call in becomeReady reaches
    // listeners registered through the BackgroundUpdates interface.
    engine::ChangeNotifier::ListenerId addListener(std::function<void()> listener) override {
        return engine::ChangeNotifier::addListener(std::move(listener));
    }
    void removeListener(engine::ChangeNotifier::ListenerId id) override {
        engine::ChangeNotifier::removeListener(id);
    }
    // The arguments are joined with spaces, e.g. {"--minimized"} gives "updates.restartNow
    // --minimized".
    engine::Future<void> restartNow(std::vector<std::string> args) override {
        std::string call = "updates.restartNow";
        for (const std::string& arg : args) {
            call += " " + arg;
        }
        journal_.push_back(call);
        // Every call returns the future of the same promise, so all callers stay pending until the
        // test completes restart.
        return restart.future();
    }
    engine::Future<void> applyOnExit() override {
        journal_.push_back("updates.applyOnExit");
        return engine::makeReadyFuture();
    }

    void becomeReady() {
        // ready is set before listeners run, so a listener that calls isReady() sees true.
        ready = true;
        notifyListeners();
    }

    bool ready = false;
    // What restartNow answers: pending (the process ends) until the test
    // completes it.
    engine::Promise<void> restart;

  private:
    Journal& journal_;
};

}  // namespace veltrakin::desktop_background::testing
