#include "qt_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "content_focus.h"

namespace {
// The smallest client area, in device-independent pixels.
constexpr int kMinimumWidth = 1100;
constexpr int kMinimumHeight = 700;
}  // namespace

// The widget behind the window: hands its events to the owner's hook, keeps
// the content filling it, keeps the keyboard focus in the content and tells
// the owner when it is closed.
class QtWindow::TopLevelWidget : public QWidget {
  public:
    explicit TopLevelWidget(QtWindow& owner) : owner(&owner) {
        // A window manager gives the focus to the top-level window (a click
        // on it, a switch of windows), also while the content, a native
        // child of it, had the focus: the window stays the active one, so no
        // activation event comes, and the keys would go to this widget,
        // which has nothing to take them. The focus goes on to the content
        // every time it lands here.
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
                         [this](QWindow* focused) { HandFocusToContent(focused); });
    }

    // The owner lets go: a widget whose deletion is deferred may outlive it.
    void Detach() {
        owner = nullptr;
        focus.reset();
    }

    // The content keeps the focus through the window manager's moves of it.
    void KeepFocusIn(QWindow* content) {
        focus = std::make_unique<ContentFocus>(windowHandle(), content);
    }

  protected:
    bool event(QEvent* event) override {
        if (owner == nullptr) {
            return QWidget::event(event);
        }
        if (owner->ProcessEvent(event)) {
            return true;
        }
        switch (event->type()) {
            case QEvent::Resize:
                if (owner->childContent) {
                    owner->childContent->setGeometry(rect());
                }
                break;
            case QEvent::WindowActivate:
                HandFocusToContent(QGuiApplication::focusWindow());
                break;
            // Keys that come while the window manager has given this window
            // the focus are the content's.
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                if (focus) {
                    focus->ForwardKey(static_cast<QKeyEvent*>(event));
                    return true;
                }
                break;
            // The show comes before the window is mapped, so the content is
            // mapped with it and draws the window's first frame.
            case QEvent::Show:
                owner->ShowContent(!isMinimized());
                break;
            case QEvent::Hide:
                owner->ShowContent(false);
                break;
            case QEvent::WindowStateChange:
                owner->ShowContent(isVisible() && !isMinimized());
                break;
            default:
                break;
        }
        return QWidget::event(event);
    }

    void closeEvent(QCloseEvent* event) override {
        event->accept();
        if (owner != nullptr) {
            owner->OnClosed();
        }
    }

  private:
    void HandFocusToContent(QWindow* focused) {
        if (owner == nullptr || owner->childContent == nullptr || focused == nullptr ||
            focused != windowHandle() || !owner->childContent->isVisible()) {
            return;
        }
        owner->childContent->requestActivate();
    }

    QtWindow* owner;
    std::unique_ptr<ContentFocus> focus;
};

QtWindow::QtWindow() = default;

QtWindow::~QtWindow() {
    DestroyNativeWindow();
}

bool QtWindow::CreateNativeWindow(const QString& title, const Point& origin, const Size& size) {
    DestroyNativeWindow();

    auto* widget = new TopLevelWidget(*this);
    windowHandle = widget;
    widget->setWindowTitle(title);
    widget->setMinimumSize(kMinimumWidth, kMinimumHeight);
    widget->move(origin.x, origin.y);
    widget->resize(size.width, size.height);
    // The native window exists from here on, hidden, so the content can be
    // made its child before anything is shown.
    widget->winId();

    if (!AfterCreate()) {
        DestroyNativeWindow();
        return false;
    }
    return true;
}

void QtWindow::DestroyNativeWindow() {
    DestroyNativeWindow(false);
}

void QtWindow::DestroyNativeWindow(bool from_own_event) {
    BeforeDestroy();
    if (windowHandle) {
        auto* widget = static_cast<TopLevelWidget*>(windowHandle.data());
        windowHandle = nullptr;
        childContent = nullptr;
        widget->hide();
        widget->Detach();
        if (from_own_event) {
            widget->deleteLater();
        } else {
            delete widget;
        }
    }
}

bool QtWindow::ShowNormal() {
    QWidget* widget = windowHandle.data();
    if (widget == nullptr) {
        return false;
    }
    const bool was_visible = widget->isVisible();
    widget->showNormal();
    widget->raise();
    widget->activateWindow();
    return was_visible;
}

QSize QtWindow::ClientSize() const {
    const QWidget* widget = windowHandle.data();
    if (widget == nullptr) {
        return {};
    }
    return widget->size() * widget->devicePixelRatioF();
}

void QtWindow::AttachContent(QWindow* content) {
    QWidget* widget = windowHandle.data();
    if (widget == nullptr || content == nullptr) {
        return;
    }
    // The content becomes a native child window of the top-level one, as a
    // child window is on the other platforms: from now on, also while the
    // window stays hidden, plug-ins find the window through its parent. It is
    // visible while the window is shown and not minimised, and is marked
    // visible just before the window is shown, so it is mapped together with
    // the window. (A widget container would hold the content under a
    // stand-in parent until the window is first shown.)
    content->setParent(widget->windowHandle());
    childContent = content;
    static_cast<TopLevelWidget*>(widget)->KeepFocusIn(content);
    content->setGeometry(widget->rect());
    ShowContent(widget->isVisible() && !widget->isMinimized());
}

void QtWindow::ShowContent(bool shown) {
    // X keeps a child window mapped while its top-level window is hidden or
    // minimised, and Qt counts it exposed then: it would go on drawing every
    // frame that nobody sees. Hidden, it draws none; its scene and graphics
    // stay, so the first frame once shown again is drawn from the current
    // state at once.
    if (childContent && childContent->isVisible() != shown) {
        childContent->setVisible(shown);
    }
}

void QtWindow::SetExitOnClose(bool exit_on_close) {
    exitOnClose = exit_on_close;
}

bool QtWindow::ProcessEvent(QEvent* event) {
    (void)event;
    return false;
}

bool QtWindow::AfterCreate() {
    return true;
}

void QtWindow::BeforeDestroy() {}

void QtWindow::OnClosed() {
    // The widget is inside its own close event: it goes once that returns.
    DestroyNativeWindow(true);
    if (exitOnClose) {
        QCoreApplication::exit(0);
    }
}
