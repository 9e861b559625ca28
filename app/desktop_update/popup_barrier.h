// Keeps a window's popups shut while one screen stands above everything.
// Qt Quick draws popups (sheets, dialogs, dropdown lists, tool tips, the
// snack bar) in the window's overlay, above every item of the page tree, so
// no page item can cover them. While `active`, every popup of the window but
// `keep` is closed: those open when it turns active, and each one that opens
// later. It lives in the window as an item without content; QML binds
// `active` to the model's rule and names the screen's own popup as `keep`.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

namespace veltrakin::desktop_update {

class PopupBarrier : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QObject* keep READ keep WRITE setKeep NOTIFY keepChanged)

  public:
    explicit PopupBarrier(QQuickItem* parent = nullptr);

    bool active() const { return active_; }
    void setActive(bool active);
    QObject* keep() const { return keep_; }
    void setKeep(QObject* keep);

  signals:
    void activeChanged();
    void keepChanged();

  protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

  private:
    void watchWindow(QQuickWindow* window);
    void findOverlay();
    // Closes the popups on the next turn of the event loop: a popup that is
    // just opening is not closed from inside its own open().
    void scheduleSweep();
    void sweep();

    bool active_ = false;
    QPointer<QObject> keep_;
    QPointer<QQuickWindow> window_;
    QPointer<QQuickItem> overlay_;
    QMetaObject::Connection contentWatch_;
    QMetaObject::Connection overlayWatch_;
    bool sweepPending_ = false;
};

}  // namespace veltrakin::desktop_update
