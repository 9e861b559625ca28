/*
 * Implements the system tray plug-in on Qt: handle dispatches the four tray methods and passes any
 * other name to the base class, and ensureIcon creates the single QSystemTrayIcon the first time
 * one is needed. Argument checks run before the icon is created, so bad arguments fail with
 * bad-arguments even where no tray exists. Icon clicks and menu choices become maps pushed onto
 * the broadcast events_ stream, which the event channel hands to each listener. destroy removes
 * the icon and the menu, and it also runs in the destructor after the event handler is cleared.
 */
#include "tray_manager_plugin.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>

#include "veltrakin/plugins/plugin_registrations.h"

namespace veltrakin::plugins {

namespace {

// Returns a reference into arguments, so callers use it at once; a missing or non-string value,
// such as the number 3, fails with bad-arguments naming the method and the key.
const std::string& textOf(const engine::Value& arguments, const char* key, const char* method) {
    const engine::Value& value = arguments[key];
    if (!value.isString()) {
        throw engine::ChannelError("bad-arguments",
                                   std::string(method) + " needs a text \"" + key + "\".");
    }
    return value.asString();
}

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

TrayManagerPlugin::TrayManagerPlugin(engine::PluginRegistrar& registrar)
    : engine::MethodChannelPlugin(registrar, engine::channelName(VE_PLUGIN_NAME_TRAY_MANAGER)) {
    // Every listen gets the same broadcast stream, so all listeners see every event.
    registrar.messenger().setStreamHandler(
        eventChannel(), [this](const engine::Value&) { return events_.stream(); });
}

TrayManagerPlugin::~TrayManagerPlugin() {
    // The event handler is cleared before destroy runs.
    registrar().messenger().setStreamHandler(eventChannel(), {});
    destroy();
}

std::string TrayManagerPlugin::eventChannel() {
    return engine::channelName(VE_PLUGIN_NAME_TRAY_MANAGER) + "/events";
}

engine::Future<engine::Value> TrayManagerPlugin::handle(const std::string& method,
                                                        const engine::Value& arguments) {
    if (method == "setIcon") {
        setIcon(arguments);
    } else if (method == "setToolTip") {
        const QString tip = qt(textOf(arguments, "toolTip", "setToolTip"));
        // Creating the icon here gives it a tooltip without showing it; only setIcon shows the
        // icon.
        ensureIcon().setToolTip(tip);
    } else if (method == "setContextMenu") {
        setContextMenu(arguments);
    } else if (method == "destroy") {
        destroy();
    } else {
        return engine::MethodChannelPlugin::handle(method, arguments);
    }
    // Each handled method answers null; failures throw out of handle before this point.
    return engine::makeReadyFuture(engine::Value());
}

QSystemTrayIcon& TrayManagerPlugin::ensureIcon() {
    // Later calls reuse the one icon.
    if (icon_) {
        return *icon_;
    }
    // The tray icon is a Widgets class: it needs the program's QApplication
    // and a desktop that shows a system tray.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr ||
        !QSystemTrayIcon::isSystemTrayAvailable()) {
        throw engine::ChannelError("tray_unavailable", "the desktop shows no system tray");
    }
    icon_ = std::make_unique<QSystemTrayIcon>();
    // With this as context, the connection ends when the plugin is destroyed; only Trigger, a
    // plain click, emits, and double clicks or context requests do not.
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, this,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger) {
                             emitEvent({{"event", "click"}});
                         }
                     });
    return *icon_;
}

void TrayManagerPlugin::setIcon(const engine::Value& arguments) {
    const QString path = qt(textOf(arguments, "iconPath", "setIcon"));
    QIcon icon(path);
    // The file must be an absolute path that exists and loads as a non-null icon; the check runs
    // before ensureIcon, so a bad path fails with bad-arguments even without a tray.
    if (!QFileInfo(path).isAbsolute() || !QFileInfo::exists(path) || icon.isNull()) {
        throw engine::ChannelError("bad-arguments",
                                   "setIcon needs the absolute path of an icon file.");
    }
    QSystemTrayIcon& tray = ensureIcon();
    tray.setIcon(icon);
    tray.show();
}

void TrayManagerPlugin::setContextMenu(const engine::Value& arguments) {
    const engine::Value& items = arguments["items"];
    if (!items.isList()) {
        throw engine::ChannelError("bad-arguments", "setContextMenu needs a list \"items\".");
    }
    // The whole menu is built before the icon is touched, so a bad item list fails without
    // creating an icon; an empty list is accepted.
    auto menu = std::make_unique<QMenu>();
    for (const engine::Value& item : items.asList()) {
        // Items default to "normal", and any type other than separator and checkbox becomes a
        // plain action.
        const std::string type = item.stringOr("type", "normal");
        if (type == "separator") {
            menu->addSeparator()->setEnabled(false);
            continue;
        }
        QAction* action = menu->addAction(qt(item.stringOr("label")));
        action->setEnabled(!item.boolOr("disabled", false));
        if (type == "checkbox") {
            action->setCheckable(true);
            action->setChecked(item.boolOr("checked", false));
        }
        const std::string key = item.stringOr("key");
        QObject::connect(action, &QAction::triggered, this, [this, key] {
            // Items with an empty key can still be chosen but send no event.
            if (!key.empty()) {
                emitEvent({{"event", "menuItemClick"}, {"key", key}});
            }
        });
    }
    // QSystemTrayIcon does not take ownership of its menu, so menu_ keeps the menu alive.
    ensureIcon().setContextMenu(menu.get());
    menu_ = std::move(menu);  // the previous menu goes once the icon holds the new one
}

void TrayManagerPlugin::destroy() {
    // The icon is hidden and deleted before the menu, so the menu is never freed while an icon
    // still refers to it; with no icon, only the already empty menu is reset.
    if (icon_) {
        icon_->hide();
        icon_.reset();
    }
    menu_.reset();
}

void TrayManagerPlugin::emitEvent(engine::ValueMap event) {
    events_.add(engine::Value(std::move(event)));
}

}  // namespace veltrakin::plugins

void TrayManagerPluginRegisterWithRegistrar(VePluginRegistrarRef registrar) {
    veltrakin::engine::registerPlugin(registrar, [](veltrakin::engine::PluginRegistrar& r) {
        return std::make_unique<veltrakin::plugins::TrayManagerPlugin>(r);
    });
}
