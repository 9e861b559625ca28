#include "app/desktop_background/first_screen_window.h"

namespace veltrakin::desktop_background {

FirstScreenWindow::FirstScreenWindow(std::shared_ptr<WindowFacade> window,
                                     engine::Future<void> firstScreen)
    : window_(std::move(window)), firstScreen_(std::move(firstScreen)) {
    // The window and the wish outlive this facade until the screen is in.
    firstScreen_.onComplete(
        [window = window_, waiting = waiting_](const engine::Result<void>& screen) {
            // A start-up that ends without its root view (the program quitting
            // first) shows nothing.
            if (screen.ok() && waiting->show) {
                waiting->show = false;
                // Not waited for: a failure reaches the uncaught-error route.
                window->show();
            }
        });
}

engine::Future<void> FirstScreenWindow::hide() {
    waiting_->show = false;
    return window_->hide();
}

engine::Future<void> FirstScreenWindow::show() {
    if (firstScreen_.isReady()) {
        return window_->show();
    }
    waiting_->show = true;
    return engine::makeReadyFuture();
}

engine::Future<void> FirstScreenWindow::focus() {
    return window_->focus();
}

engine::Future<void> FirstScreenWindow::destroy() {
    waiting_->show = false;
    return window_->destroy();
}

engine::Future<bool> FirstScreenWindow::isVisible() {
    return window_->isVisible();
}

engine::Future<bool> FirstScreenWindow::isFocused() {
    return window_->isFocused();
}

engine::Future<void> FirstScreenWindow::setPreventClose(bool prevent) {
    return window_->setPreventClose(prevent);
}

void FirstScreenWindow::setOnClose(std::function<void()> onClose) {
    window_->setOnClose(std::move(onClose));
}

}  // namespace veltrakin::desktop_background
