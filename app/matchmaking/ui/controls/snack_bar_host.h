// The one snack bar of the window, drawn above every page, sheet and dialog:
// a line of plain text that hides itself 4 seconds after it was shown. A new
// text replaces the one shown and starts the 4 seconds again.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "veltrakin/engine/async/change_notifier.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::matchmaking {

class SnackBarHost : public engine::ChangeNotifier {
  public:
    static constexpr std::chrono::milliseconds kShownFor{4000};

    explicit SnackBarHost(engine::Scheduler& scheduler) : scheduler_(scheduler) {}
    ~SnackBarHost() override;
    SnackBarHost(const SnackBarHost&) = delete;
    SnackBarHost& operator=(const SnackBarHost&) = delete;

    void show(std::string text);
    void hide();

    bool visible() const { return visible_; }
    // The text shown, or the last one while hidden.
    const std::string& text() const { return text_; }

  private:
    void cancelTimer();

    engine::Scheduler& scheduler_;
    std::string text_;
    bool visible_ = false;
    std::optional<engine::Scheduler::TimerId> timer_;
};

}  // namespace veltrakin::matchmaking
