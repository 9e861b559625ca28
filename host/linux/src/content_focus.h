// Keeps the content, the native child window that fills the main window,
// the one focus of the window under a window manager, and the keys in the
// order a person gave them.
//
// A window manager that focuses on click (openbox) gives the X focus to the
// top-level window on every click, also while the content had it; the
// window hands it back at once, but meanwhile:
// - the content would lose the focus for a moment, and Qt Quick closes what
//   goes with it (an open dropdown list closes on the press that was meant
//   for one of its entries, and the click then falls through);
// - a key that comes while the top-level window has the X focus would go to
//   that window, which has nothing to take it;
// - the manager holds the click itself until it has handled it, while keys
//   go on at once: a key typed right after a click on a field could reach
//   the field that had the focus before, ahead of the click.
// So the content's focus stays through such a move, keys that reach the
// top-level window go on to the content, and a key that comes while a
// button of the pointer is down at the X server but no press has reached
// the program waits until the click has come (or the button is up again
// without one).
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <vector>

class QKeyEvent;

class ContentFocus : public QObject {
  public:
    // `topLevel` is the main window, `content` its child.
    ContentFocus(QWindow* topLevel, QWindow* content);
    ~ContentFocus() override;

    // A key event the top-level window received: it goes to the content.
    void ForwardKey(QKeyEvent* event);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Whether a button of the pointer is down at the X server while no press
    // has reached the program: a click is on its way.
    bool ClickOnItsWay() const;
    // Whether a button of the pointer is down at the X server.
    bool ServerButtonDown() const;
    void DeliverHeld();

    QPointer<QWindow> topLevel_;
    QPointer<QWindow> content_;
    std::vector<std::unique_ptr<QKeyEvent>> held_;
    QTimer poll_;
    // Looks in a row that found the button up with keys held.
    int upLooks_ = 0;
    bool delivering_ = false;
};
