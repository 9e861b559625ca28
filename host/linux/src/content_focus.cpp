#include "content_focus.h"

#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {

// How often a held key looks whether the click it waits for is still on
// its way.
constexpr int kPollMilliseconds = 10;

xcb_connection_t* xConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

ContentFocus::ContentFocus(QWindow* topLevel, QWindow* content)
    : topLevel_(topLevel), content_(content) {
    poll_.setInterval(kPollMilliseconds);
    QObject::connect(&poll_, &QTimer::timeout, this, [this] {
        // The button is up at the X server, and no click has come in the
        // loop's turns since: it went elsewhere (the window manager's frame).
        // A click that did come to the program was sent before the server's
        // answer, and its events are handled before the next look.
        if (QGuiApplication::mouseButtons() != Qt::NoButton || ServerButtonDown()) {
            upLooks_ = 0;
        } else if (++upLooks_ >= 2) {
            DeliverHeld();
        }
    });
    if (content_) {
        content_->installEventFilter(this);
    }
}

ContentFocus::~ContentFocus() {
    if (content_) {
        content_->removeEventFilter(this);
    }
}

void ContentFocus::ForwardKey(QKeyEvent* event) {
    if (content_ && content_->isVisible()) {
        std::unique_ptr<QEvent> copy(event->clone());
        QCoreApplication::sendEvent(content_, copy.get());
        event->setAccepted(copy->isAccepted());
    }
}

bool ContentFocus::eventFilter(QObject* watched, QEvent* event) {
    if (watched != content_ || delivering_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::FocusOut:
            // The focus went to the window around the content: for a person
            // it never left, and it comes back to the content at once.
            return topLevel_ && QGuiApplication::focusWindow() == topLevel_;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (held_.empty() && !ClickOnItsWay()) {
                return false;
            }
            held_.emplace_back(static_cast<QKeyEvent*>(event->clone()));
            if (!poll_.isActive()) {
                poll_.start();
            }
            return true;
        case QEvent::MouseButtonRelease:
            if (!held_.empty()) {
                // Once the click has been handled (the field it hit has the
                // focus), the keys typed after it.
                QTimer::singleShot(0, this, [this] { DeliverHeld(); });
            }
            return false;
        default:
            return false;
    }
}

bool ContentFocus::ClickOnItsWay() const {
    return QGuiApplication::mouseButtons() == Qt::NoButton && ServerButtonDown();
}

bool ContentFocus::ServerButtonDown() const {
    xcb_connection_t* connection = xConnection();
    if (connection == nullptr) {
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) {
        return false;
    }
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (reply == nullptr) {
        return false;
    }
    constexpr std::uint16_t kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
    const bool down = (reply->mask & kButtons) != 0;
    free(reply);
    return down;
}

void ContentFocus::DeliverHeld() {
    poll_.stop();
    upLooks_ = 0;
    std::vector<std::unique_ptr<QKeyEvent>> keys;
    keys.swap(held_);
    if (!content_) {
        return;
    }
    delivering_ = true;
    for (const auto& key : keys) {
        QCoreApplication::sendEvent(content_, key.get());
    }
    delivering_ = false;
}
