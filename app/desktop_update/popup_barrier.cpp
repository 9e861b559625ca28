#include "app/desktop_update/popup_barrier.h"

#include <QDebug>
#include <QList>
#include <QQuickWindow>

namespace veltrakin::desktop_update {
namespace {

// A Qt Quick popup: a QML Popup or any kind of it.
bool isPopup(const QObject* object) {
    return object != nullptr && object->inherits("QQuickPopup");
}

}  // namespace

PopupBarrier::PopupBarrier(QQuickItem* parent) : QQuickItem(parent) {}

void PopupBarrier::setActive(bool active) {
    if (active == active_) {
        return;
    }
    active_ = active;
    emit activeChanged();
    scheduleSweep();
}

void PopupBarrier::setKeep(QObject* keep) {
    if (keep == keep_) {
        return;
    }
    keep_ = keep;
    emit keepChanged();
    scheduleSweep();
}

void PopupBarrier::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        watchWindow(data.window);
    }
}

void PopupBarrier::watchWindow(QQuickWindow* window) {
    disconnect(contentWatch_);
    disconnect(overlayWatch_);
    window_ = window;
    overlay_ = nullptr;
    if (window_ == nullptr) {
        return;
    }
    // The overlay comes with the window's first popup, maybe after this item.
    contentWatch_ = connect(window_->contentItem(), &QQuickItem::childrenChanged, this,
                            [this] { findOverlay(); });
    findOverlay();
}

void PopupBarrier::findOverlay() {
    if (overlay_ != nullptr || window_ == nullptr) {
        return;
    }
    for (QQuickItem* child : window_->contentItem()->childItems()) {
        if (child->inherits("QQuickOverlay")) {
            overlay_ = child;
            disconnect(contentWatch_);
            // An opening popup puts its item into the overlay.
            overlayWatch_ =
                connect(child, &QQuickItem::childrenChanged, this, [this] { scheduleSweep(); });
            scheduleSweep();
            return;
        }
    }
}

void PopupBarrier::scheduleSweep() {
    if (!active_ || sweepPending_) {
        return;
    }
    sweepPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            sweepPending_ = false;
            sweep();
        },
        Qt::QueuedConnection);
}

void PopupBarrier::sweep() {
    findOverlay();
    if (!active_ || overlay_ == nullptr) {
        return;
    }
    // The overlay holds the item of each open popup (and their dimmers); the
    // popup owns its item. Closing changes the overlay, so collect first.
    QList<QPointer<QObject>> open;
    for (QQuickItem* child : overlay_->childItems()) {
        QObject* popup = child->parent();
        if (isPopup(popup) && popup != keep_ && popup->property("visible").toBool()) {
            open.append(popup);
        }
    }
    for (const QPointer<QObject>& popup : open) {
        if (popup != nullptr && !QMetaObject::invokeMethod(popup, "close")) {
            qWarning() << "popup not closed:" << popup;
        }
    }
}

}  // namespace veltrakin::desktop_update
