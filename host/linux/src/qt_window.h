// The program's top-level window: a Qt widget window with a minimum size and
// one child window that always fills it. Derived windows fill the hooks.
// Sizes are device-independent pixels; Qt applies the screen's scale.
#ifndef VELTRAKIN_HOST_LINUX_QT_WINDOW_H_
#define VELTRAKIN_HOST_LINUX_QT_WINDOW_H_

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <QWindow>

class QEvent;

class QtWindow {
  public:
    struct Point {
        int x;
        int y;
    };
    struct Size {
        int width;
        int height;
    };

    QtWindow();
    virtual ~QtWindow();
    QtWindow(const QtWindow&) = delete;
    QtWindow& operator=(const QtWindow&) = delete;

    // Creates the native window, hidden, at `origin` with a client area of
    // `size`. False when AfterCreate declines (the window is destroyed then).
    bool CreateNativeWindow(const QString& title, const Point& origin, const Size& size);
    // Runs BeforeDestroy and destroys the native window.
    void DestroyNativeWindow();
    // Shows and activates the window; true when it was visible before.
    bool ShowNormal();
    // The client area in physical pixels.
    QSize ClientSize() const;
    // Makes `content` the child window that fills the client area; it takes
    // the focus whenever the window is activated. It is shown only while the
    // window is shown and not minimised, so it draws nothing unseen.
    void AttachContent(QWindow* content);
    // Quit the event loop when the window is closed.
    void SetExitOnClose(bool exit_on_close);

    QWidget* WindowHandle() const { return windowHandle.data(); }

  protected:
    // Sees every event of the window first; true when it consumed the event.
    virtual bool ProcessEvent(QEvent* event);
    virtual bool AfterCreate();
    virtual void BeforeDestroy();

  private:
    class TopLevelWidget;

    void DestroyNativeWindow(bool from_own_event);
    void OnClosed();
    // Shows or hides the content, which is shown only while the window is.
    void ShowContent(bool shown);

    bool exitOnClose = false;
    QPointer<QWidget> windowHandle;
    QPointer<QWindow> childContent;
};

#endif  // VELTRAKIN_HOST_LINUX_QT_WINDOW_H_
