/*
 * Answers the window-manager channel's methods on the engine's top-level window, and turns the
 * window's close requests into events while closing is prevented. The constructor hands listeners
 * of the events channel the stream of events_. setPreventClose installs the plug-in as event
 * filter on the current window and records it in watched_. eventFilter then swallows each Close on
 * that window and adds {"event": "close"} to the stream. The destructor withdraws both the stream
 * handler and the filter.
 */
#include "window_manager_plugin.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "veltrakin/plugins/plugin_registrations.h"

namespace veltrakin::plugins {

namespace {

constexpr int kExitSuccess = 0;

engine::Future<engine::Value> answer(engine::Value value = {}) {
    return engine::makeReadyFuture(std::move(value));
}

}  // namespace

WindowManagerPlugin::WindowManagerPlugin(engine::PluginRegistrar& registrar)
    : engine::MethodChannelPlugin(registrar, engine::channelName(VE_PLUGIN_NAME_WINDOW_MANAGER)) {
    registrar.messenger().setStreamHandler(
        eventChannel(), [this](const engine::Value&) { return events_.stream(); });
}

WindowManagerPlugin::~WindowManagerPlugin() {
    // The handler captures this, so it is withdrawn before the plug-in goes. watched_ is a
    // QPointer, so a window already destroyed is skipped.
    registrar().messenger().setStreamHandler(eventChannel(), {});
    if (watched_) {
        watched_->removeEventFilter(this);
    }
}

std::string WindowManagerPlugin::eventChannel() {
    return engine::channelName(VE_PLUGIN_NAME_WINDOW_MANAGER) + "/events";
}

// Every method that touches the window goes through here, so each throws no_window until the
// registrar has one. setPreventClose(false) returns before calling this.
QWindow& WindowManagerPlugin::window() {
    QWindow* window = registrar().topLevelWindow();
    if (window == nullptr) {
        throw engine::ChannelError("no_window", "the engine has no window yet");
    }
    return *window;
}

engine::Future<engine::Value> WindowManagerPlugin::handle(const std::string& method,
                                                          const engine::Value& arguments) {
    if (method == "ensureInitialized") {
        // The host's window exists before the application runs; nothing is
        // left to prepare.
        return answer();
    }
    if (method == "setPreventClose") {
        // A missing or non-boolean value is refused before any state changes.
        if (!arguments["isPreventClose"].isBool()) {
            throw engine::ChannelError("bad-arguments",
                                       "setPreventClose needs a boolean \"isPreventClose\".");
        }
        setPreventClose(arguments["isPreventClose"].asBool());
        return answer();
    }
    if (method == "hide") {
        window().hide();
        return answer();
    }
    if (method == "show") {
        window().show();
        return answer();
    }
    if (method == "focus") {
        window().requestActivate();
        return answer();
    }
    if (method == "isVisible") {
        return answer(window().isVisible());
    }
    if (method == "isFocused") {
        // A hidden window holds no focus, whatever the last focus event said.
        QWindow& main = window();
        return answer(main.isVisible() && main.isActive());
    }
    if (method == "destroy") {
        // Straight to the end of the loop, past the close handling: the
        // host destroys its window when the loop has ended.
        setPreventClose(false);
        // preventClose_ is cleared first, so even when window() throws here, closing is no longer
        // prevented.
        window().hide();
        QCoreApplication::exit(kExitSuccess);
        return answer();
    }
    // Any other method goes to the base class. The tests expect NotImplementedError from it, for
    // example for "setSize".
    return engine::MethodChannelPlugin::handle(method, arguments);
}

void WindowManagerPlugin::setPreventClose(bool prevent) {
    preventClose_ = prevent;
    // Turning prevention off leaves the filter installed. eventFilter checks preventClose_ on each
    // event, so it then passes everything on.
    if (!prevent) {
        return;
    }
    QWindow* target = &window();
    // When the top-level window has changed, the filter moves from the old window to the new one,
    // so one window at a time is watched.
    if (watched_ != target) {
        if (watched_) {
            watched_->removeEventFilter(this);
        }
        watched_ = target;
        target->installEventFilter(this);
    }
}

bool WindowManagerPlugin::eventFilter(QObject* watched, QEvent* event) {
    if (preventClose_ && watched == watched_ && event->type() == QEvent::Close) {
        // Refused: the window and the program stay; the application decides.
        event->ignore();
        engine::ValueMap close;
        close["event"] = "close";
        events_.add(engine::Value(std::move(close)));
        // ignore() marks the close as refused, and returning true keeps the event from reaching
        // the window.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace veltrakin::plugins
