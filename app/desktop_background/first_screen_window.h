// The main window as background mode sees it, shown only with its first
// screen: a show asked for before the root view is in place (the window kept
// hidden for "--minimized" on a desktop without a tray) is done once it is,
// so the window maps with the first screen as at a normal start rather than
// blank while the root view is built. The show answers at once either way;
// a hide before then drops it.
#pragma once

#include <memory>

#include "app/desktop_background/facades.h"

namespace veltrakin::desktop_background {

class FirstScreenWindow : public WindowFacade {
  public:
    // `firstScreen` completes once the root view is in place.
    FirstScreenWindow(std::shared_ptr<WindowFacade> window, engine::Future<void> firstScreen);

    engine::Future<void> hide() override;
    engine::Future<void> show() override;
    engine::Future<void> focus() override;
    engine::Future<void> destroy() override;
    engine::Future<bool> isVisible() override;
    engine::Future<bool> isFocused() override;
    engine::Future<void> setPreventClose(bool prevent) override;
    void setOnClose(std::function<void()> onClose) override;

  private:
    struct Waiting {
        bool show = false;
    };
    std::shared_ptr<WindowFacade> window_;
    engine::Future<void> firstScreen_;
    std::shared_ptr<Waiting> waiting_ = std::make_shared<Waiting>();
};

}  // namespace veltrakin::desktop_background
