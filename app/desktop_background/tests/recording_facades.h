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

inline ve::Future<void> doneOr(bool fail, const char* what) {
    if (fail) {
        return ve::makeErrorFuture<void>(ve::NotificationError(what));
    }
    return ve::makeReadyFuture();
}

class RecordingWindow : public WindowFacade {
  public:
    explicit RecordingWindow(Journal& journal) : journal_(journal) {}

    ve::Future<void> hide() override {
        return record("window.hide", [this] { visible = false; });
    }
    ve::Future<void> show() override {
        return record("window.show", [this] { visible = true; });
    }
    ve::Future<void> focus() override {
        return record("window.focus", [this] { focused = true; });
    }
    ve::Future<void> destroy() override {
        return record("window.destroy", [] {});
    }
    ve::Future<bool> isVisible() override {
        journal_.push_back("window.isVisible");
        return ve::makeReadyFuture(visible);
    }
    ve::Future<bool> isFocused() override {
        journal_.push_back("window.isFocused");
        return ve::makeReadyFuture(focused);
    }
    ve::Future<void> setPreventClose(bool prevent) override {
        return record(std::string("window.setPreventClose ") + (prevent ? "true" : "false"), [] {});
    }
    void setOnClose(std::function<void()> onClose) override { onClose_ = std::move(onClose); }

    // The window manager reports a close request.
    void requestClose() {
        if (onClose_) {
            onClose_();
        }
    }
    bool hasCloseCallback() const { return static_cast<bool>(onClose_); }

    bool visible = true;
    bool focused = true;

  private:
    ve::Future<void> record(std::string call, const std::function<void()>& effect) {
        journal_.push_back(std::move(call));
        effect();
        return ve::makeReadyFuture();
    }

    Journal& journal_;
    std::function<void()> onClose_;
};

class RecordingTray : public TrayFacade {
  public:
    explicit RecordingTray(Journal& journal) : journal_(journal) {}

    ve::Future<void> install(std::string iconAsset, std::vector<TrayMenuEntry> entries,
                             ClickCallback onClick, MenuCallback onMenu,
                             std::string tooltip) override {
        journal_.push_back("tray.install " + iconAsset + " " + tooltip);
        if (failInstall) {
            return ve::makeErrorFuture<void>(std::runtime_error("tray_unavailable"));
        }
        menus.push_back(std::move(entries));
        onClick_ = std::move(onClick);
        onMenu_ = std::move(onMenu);
        return ve::makeReadyFuture();
    }
    ve::Future<void> updateMenu(std::vector<TrayMenuEntry> entries) override {
        journal_.push_back("tray.updateMenu");
        menus.push_back(std::move(entries));
        return ve::makeReadyFuture();
    }
    ve::Future<void> destroy() override {
        journal_.push_back("tray.destroy");
        return doneOr(failDestroy, "tray gone");
    }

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

    ve::Future<bool> isEnabled() override {
        journal_.push_back("autostart.isEnabled");
        return ve::makeReadyFuture(enabled);
    }
    ve::Future<void> enable() override { return change("autostart.enable", true); }
    ve::Future<void> disable() override { return change("autostart.disable", false); }

    bool enabled = false;
    bool fail = false;

  private:
    ve::Future<void> change(const char* call, bool to) {
        journal_.push_back(call);
        if (fail) {
            return ve::makeErrorFuture<void>(ve::AutostartError("read-only folder"));
        }
        enabled = to;
        return ve::makeReadyFuture();
    }

    Journal& journal_;
};

class RecordingNotifier : public NotifierFacade {
  public:
    explicit RecordingNotifier(Journal& journal) : journal_(journal) {}

    ve::Future<void> init() override { return ve::makeReadyFuture(); }
    ve::Future<void> show(std::string title, std::string body) override {
        journal_.push_back("notify " + title + " | " + body);
        return doneOr(fail, "server gone");
    }

    bool fail = false;

  private:
    Journal& journal_;
};

// The update controller as background mode sees it.
class FakeUpdates : public BackgroundUpdates, public ve::ChangeNotifier {
  public:
    explicit FakeUpdates(Journal& journal) : journal_(journal) {}

    bool isReady() const override { return ready; }
    ve::ChangeNotifier::ListenerId addListener(std::function<void()> listener) override {
        return ve::ChangeNotifier::addListener(std::move(listener));
    }
    void removeListener(ve::ChangeNotifier::ListenerId id) override {
        ve::ChangeNotifier::removeListener(id);
    }
    ve::Future<void> restartNow(std::vector<std::string> args) override {
        std::string call = "updates.restartNow";
        for (const std::string& arg : args) {
            call += " " + arg;
        }
        journal_.push_back(call);
        return restart.future();
    }
    ve::Future<void> applyOnExit() override {
        journal_.push_back("updates.applyOnExit");
        return ve::makeReadyFuture();
    }

    void becomeReady() {
        ready = true;
        notifyListeners();
    }

    bool ready = false;
    // What restartNow answers: pending (the process ends) until the test
    // completes it.
    ve::Promise<void> restart;

  private:
    Journal& journal_;
};

}  // namespace veltrakin::desktop_background::testing
