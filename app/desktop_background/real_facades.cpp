/*
 * Implements the desktop facades. Window and tray operations become method calls on the plug-in
 * channels. Their events arrive through subscriptions that are opened once and dispatched to the
 * stored callbacks. Launch at startup and notifications forward to the platform adapters. Returned
 * futures fail with the underlying error; only the notification set-up swallows failures, logging
 * just the error's type name.
 */
#include "app/desktop_background/real_facades.h"

#include <exception>
#include <filesystem>

#include "app/config/build_config.h"
#include "app/desktop_background/desktop_channels.h"
#include "app/desktop_background/error_type_name.h"
#include "app/diagnostics/diag_log.h"

namespace veltrakin::desktop_background {

namespace {

using engine::Future;
using engine::Value;
using engine::ValueList;
using engine::ValueMap;

constexpr const char* kLogTag = "bg";

// Awaits the call and throws the answer away, so only a failure reaches the caller.
Future<void> call(engine::Messenger& messenger, std::string channel, std::string method,
                  Value arguments = {}) {
    co_await messenger.invokeMethod(channel, method, std::move(arguments));
}

// Any answer that is not a boolean fails with a ChannelError "bad-answer" that names the method.
Future<bool> ask(engine::Messenger& messenger, std::string channel, std::string method) {
    const Value answer = co_await messenger.invokeMethod(channel, method);
    if (!answer.isBool()) {
        throw engine::ChannelError("bad-answer", method + " answered no boolean");
    }
    co_return answer.asBool();
}

Value textArgument(const char* key, std::string value) {
    ValueMap map;
    map[key] = std::move(value);
    return Value(std::move(map));
}

}  // namespace

// Separators carry no key or label and are always disabled. An entry with `checked` set becomes an
// enabled checkbox with that state; any other entry becomes an enabled normal item. For example,
// {key "quit", label "Quit"} gives {"type": "normal", "key": "quit", "label": "Quit", "disabled":
// false}.
engine::Value trayMenuItems(const std::vector<TrayMenuEntry>& entries) {
    ValueList items;
    for (const TrayMenuEntry& entry : entries) {
        ValueMap item;
        if (entry.separator) {
            item["type"] = "separator";
            item["disabled"] = true;
        } else {
            item["type"] = entry.checked ? "checkbox" : "normal";
            item["key"] = entry.key;
            item["label"] = entry.label;
            if (entry.checked) {
                item["checked"] = *entry.checked;
            }
            item["disabled"] = false;
        }
        items.emplace_back(std::move(item));
    }
    ValueMap arguments;
    arguments["items"] = std::move(items);
    return Value(std::move(arguments));
}

// The main window.

WindowManagerFacade::WindowManagerFacade(engine::Messenger& messenger) : messenger_(messenger) {}

// The listener captures `this`. The subscription is cancelled here, and the result of the cancel
// is not awaited.
WindowManagerFacade::~WindowManagerFacade() {
    events_.cancel().ignore();
}

Future<void> WindowManagerFacade::hide() {
    return call(messenger_, channels::kWindowManager, "hide");
}

Future<void> WindowManagerFacade::show() {
    return call(messenger_, channels::kWindowManager, "show");
}

// The window is raised and activated first, then focused. If activation fails, focus is never
// asked for.
Future<void> WindowManagerFacade::focus() {
    co_await call(messenger_, channels::kWindowToFront, "activate");
    co_await call(messenger_, channels::kWindowManager, "focus");
}

Future<void> WindowManagerFacade::destroy() {
    return call(messenger_, channels::kWindowManager, "destroy");
}

Future<bool> WindowManagerFacade::isVisible() {
    return ask(messenger_, channels::kWindowManager, "isVisible");
}

Future<bool> WindowManagerFacade::isFocused() {
    return ask(messenger_, channels::kWindowManager, "isFocused");
}

Future<void> WindowManagerFacade::setPreventClose(bool prevent) {
    ValueMap arguments;
    arguments["isPreventClose"] = prevent;
    co_await call(messenger_, channels::kWindowManager, "setPreventClose",
                  Value(std::move(arguments)));
    // The close listener opens after the first successful call, whether that call enabled or
    // disabled prevention. It is never opened twice.
    if (!events_) {
        events_ = engine::EventChannel(messenger_, channels::kWindowManagerEvents)
                      .receive()
                      .listen([this](const Value& event) { onWindowEvent(event); });
    }
}

void WindowManagerFacade::onWindowEvent(const Value& event) {
    // Other events are ignored, and so are close events while no callback is set.
    if (event.stringOr("event") == "close" && onClose_) {
        onClose_();
    }
}

// The tray icon.

TrayManagerFacade::TrayManagerFacade(engine::Messenger& messenger, std::string assetFolder)
    : messenger_(messenger), assetFolder_(std::move(assetFolder)) {}

TrayManagerFacade::~TrayManagerFacade() {
    events_.cancel().ignore();
}

Future<void> TrayManagerFacade::install(std::string iconAsset, std::vector<TrayMenuEntry> entries,
                                        ClickCallback onClick, MenuCallback onMenu,
                                        std::string tooltip) {
    // The callbacks are stored before listening starts, so the earliest event finds them. A second
    // install replaces the callbacks but reuses the listener.
    onClick_ = std::move(onClick);
    onMenu_ = std::move(onMenu);
    if (!events_) {
        events_ = engine::EventChannel(messenger_, channels::kTrayManagerEvents)
                      .receive()
                      .listen([this](const Value& event) { onTrayEvent(event); });
    }
    // Joined with std::filesystem rules, so an absolute `iconAsset` replaces the folder rather
    // than being appended to it.
    const std::string iconPath = (std::filesystem::path(assetFolder_) / iconAsset).string();
    co_await call(messenger_, channels::kTrayManager, "setIcon",
                  textArgument("iconPath", iconPath));
    co_await call(messenger_, channels::kTrayManager, "setToolTip",
                  textArgument("toolTip", std::move(tooltip)));
    co_await updateMenu(std::move(entries));
}

Future<void> TrayManagerFacade::updateMenu(std::vector<TrayMenuEntry> entries) {
    return call(messenger_, channels::kTrayManager, "setContextMenu", trayMenuItems(entries));
}

Future<void> TrayManagerFacade::destroy() {
    // Cancelling is awaited before the destroy call; if the cancel fails, the icon is not removed.
    co_await events_.cancel();
    co_await call(messenger_, channels::kTrayManager, "destroy");
}

void TrayManagerFacade::onTrayEvent(const Value& event) {
    const std::string kind = event.stringOr("event");
    if (kind == "click") {
        if (onClick_) {
            onClick_();
        }
    } else if (kind == "menuItemClick") {
        const std::string key = event.stringOr("key");
        // A menu click with an empty or missing key is dropped.
        if (!key.empty() && onMenu_) {
            onMenu_(key);
        }
    }
}

// Launch at startup.

Future<bool> LaunchAtStartupFacade::isEnabled() {
    return launchAtStartup_.isEnabled();
}

Future<void> LaunchAtStartupFacade::enable() {
    co_await launchAtStartup_.enable();
}

Future<void> LaunchAtStartupFacade::disable() {
    co_await launchAtStartup_.disable();
}

// Notifications.

LocalNotificationsFacade::LocalNotificationsFacade(platform::NotificationService& service,
                                                   std::function<void()> onTap)
    : service_(service), onTap_(std::move(onTap)) {}

// Any failure is only logged, by type name, and leaves the ready flag unchanged, so init never
// fails. After a failed first init, show drops every notification.
Future<void> LocalNotificationsFacade::init() {
    try {
        platform::NotificationIdentity identity{app::build::kNotificationAppName,
                                                app::build::kNotificationAppIdentity,
                                                app::build::kNotificationActivatorId};
        // The notification id is ignored: every tap runs `onTap_`.
        const bool ready = co_await service_.initialize(std::move(identity), [this](int) {
            if (onTap_) {
                onTap_();
            }
        });
        notificationsReady_ = ready;
        app::DiagLog::log(kLogTag,
                          std::string("notifications ready=") + (ready ? "true" : "false"));
    } catch (...) {
        app::DiagLog::log(kLogTag,
                          "notifications init failed: " + errorTypeName(std::current_exception()));
    }
}

Future<void> LocalNotificationsFacade::show(std::string title, std::string body) {
    if (!notificationsReady_) {
        co_return;
    }
    // Ids count up from 1, one for each notification passed on; dropped notifications use no id.
    const int id = nextId_++;
    std::optional<std::string> text;
    // An empty body is passed on as no body at all.
    if (!body.empty()) {
        text = std::move(body);
    }
    co_await service_.show(id, std::move(title), std::move(text));
}

}  // namespace veltrakin::desktop_background
