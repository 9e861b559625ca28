// The handle a view model gets from its item: the window's page, sheet and
// dialog stacks, its snack-bar host, the active language variant, the view's
// still-shown token and the entry that holds the view. A copy is cheap and
// safe to keep across an await: it holds the surfaces weakly, so once the
// window has gone every lookup gives nothing and the token answers false.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "app/l10n/l.h"
#include "app/matchmaking/ui/controls/layer_stack.h"
#include "app/matchmaking/ui/controls/snack_bar_host.h"
#include "app/matchmaking/ui/controls/still_shown.h"

namespace veltrakin::matchmaking {

// What the window offers its views. The window owns the stacks and the host.
struct ViewSurfaces {
    std::weak_ptr<PageStack> pages;
    std::weak_ptr<SheetStack> sheets;
    std::weak_ptr<DialogStack> dialogs;
    std::weak_ptr<SnackBarHost> snackBars;  // may be none
    std::function<const app::L&()> language;
};

// Where a view sits: in the shell itself or on an entry of one of the stacks.
enum class ViewHolder { shell, page, sheet, dialog };

template <typename Result>
struct OpenedView;

class ViewContext {
  public:
    template <typename Result>
    using Opened = OpenedView<Result>;

    // The context of the shell's own views, shown while the token is.
    ViewContext(std::shared_ptr<const ViewSurfaces> surfaces, StillShown shown);

    bool stillShown() const { return shown_.shown(); }
    const StillShown& token() const { return shown_; }
    // The language variant active now (it follows a change of language).
    const app::L& language() const;

    std::shared_ptr<PageStack> pageStack() const { return surfaces_->pages.lock(); }
    std::shared_ptr<SheetStack> sheetStack() const { return surfaces_->sheets.lock(); }
    std::shared_ptr<DialogStack> dialogStack() const { return surfaces_->dialogs.lock(); }
    std::shared_ptr<SnackBarHost> snackBarHost() const { return surfaces_->snackBars.lock(); }

    ViewHolder holder() const { return holder_; }
    LayerId holderId() const { return holderId_; }

    // A view inside this one that can go away on its own (the gate swaps its
    // sign-in screen out): shown while both are.
    ViewContext within(const ShownScope& scope) const;
    // The context of the view shown on an open entry; never shown for an id
    // that is not open.
    ViewContext forEntry(ViewHolder holder, LayerId id) const;

    // Each opens an entry and gives its context and a future of its closing.
    // With the window gone, nothing opens and the future completes at once.
    Opened<void> pushPage(std::string name, std::any arguments = {}) const;
    Opened<void> openSheet(std::string name, std::any arguments = {}) const;
    Opened<DialogAnswer> openDialog(std::string name, std::any arguments = {},
                                    bool dismissible = true) const;

    // Closes the page or sheet that holds this view, by identity, if the view
    // is still shown; the shell's own views have none. True when it closed.
    bool closeOwnEntry() const;
    // Closes the dialog that holds this view with the answer.
    bool closeOwnDialog(DialogAnswer answer) const;

    // Shows the text on the snack-bar host, when there is one.
    void showSnackBar(std::string text) const;

  private:
    ViewContext(std::shared_ptr<const ViewSurfaces> surfaces, StillShown shown, ViewHolder holder,
                LayerId id);

    std::shared_ptr<const ViewSurfaces> surfaces_;
    StillShown shown_;
    ViewHolder holder_ = ViewHolder::shell;
    LayerId holderId_ = 0;
};

// What opening an entry gives the opener.
template <typename Result>
struct OpenedView {
    LayerId id;
    ViewContext context;  // the context of the view on the new entry
    engine::Future<Result> closed;
};

}  // namespace veltrakin::matchmaking
