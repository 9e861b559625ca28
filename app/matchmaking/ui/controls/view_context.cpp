/*
 * Builds ViewContext values and routes their calls to the window's stacks and snack-bar host. Each
 * context keeps the shared surfaces, a still-shown token and its holding entry; opening locks a
 * stack and wraps the new entry's id and token in a new context, and closing goes back to that
 * stack by the stored id only while the token still answers shown.
 */
#include "app/matchmaking/ui/controls/view_context.h"

#include <stdexcept>
#include <utility>

namespace veltrakin::matchmaking {

ViewContext::ViewContext(std::shared_ptr<const ViewSurfaces> surfaces, StillShown shown)
    : ViewContext(std::move(surfaces), std::move(shown), ViewHolder::shell, 0) {}

ViewContext::ViewContext(std::shared_ptr<const ViewSurfaces> surfaces, StillShown shown,
                         ViewHolder holder, LayerId id)
    : surfaces_(std::move(surfaces)), shown_(std::move(shown)), holder_(holder), holderId_(id) {
    // Every accessor dereferences surfaces_ without a check, so a null pointer is refused here.
    if (!surfaces_) {
        throw std::logic_error("ViewContext needs the window's surfaces");
    }
}

const app::L& ViewContext::language() const {
    // Calling an empty std::function would throw bad_function_call; the missing variant is
    // reported as a logic_error instead.
    if (!surfaces_->language) {
        throw std::logic_error("ViewContext has no language variant");
    }
    return surfaces_->language();
}

ViewContext ViewContext::within(const ShownScope& scope) const {
    // The result answers shown only while both tokens do: ending the scope makes it false even
    // though this context is still shown.
    return ViewContext(surfaces_, shown_.together(scope.token()), holder_, holderId_);
}

ViewContext ViewContext::forEntry(ViewHolder holder, LayerId id) const {
    // Stays a default, never-shown token when the stack is gone, so the returned context answers
    // false.
    StillShown token;
    switch (holder) {
        case ViewHolder::shell:
            // The shell keeps this context's own token and gets holder shell with id 0, whatever
            // id was passed.
            return ViewContext(surfaces_, shown_);
        case ViewHolder::page:
            if (auto pages = pageStack()) {
                token = pages->shownToken(id);
            }
            break;
        case ViewHolder::sheet:
            if (auto sheets = sheetStack()) {
                token = sheets->shownToken(id);
            }
            break;
        case ViewHolder::dialog:
            if (auto dialogs = dialogStack()) {
                token = dialogs->shownToken(id);
            }
            break;
    }
    return ViewContext(surfaces_, std::move(token), holder, id);
}

ViewContext::Opened<void> ViewContext::pushPage(std::string name, std::any arguments) const {
    auto pages = pageStack();
    if (!pages) {
        // The window is gone: id 0, a never-shown context and a future already complete, so an
        // awaiting caller resumes at once.
        return {0, ViewContext(surfaces_, StillShown(), ViewHolder::page, 0),
                engine::makeReadyFuture()};
    }
    auto opened = pages->open(std::move(name), std::move(arguments));
    return {opened.id, ViewContext(surfaces_, opened.shown, ViewHolder::page, opened.id),
            opened.closed};
}

ViewContext::Opened<void> ViewContext::openSheet(std::string name, std::any arguments) const {
    auto sheets = sheetStack();
    if (!sheets) {
        return {0, ViewContext(surfaces_, StillShown(), ViewHolder::sheet, 0),
                engine::makeReadyFuture()};
    }
    auto opened = sheets->open(std::move(name), std::move(arguments));
    return {opened.id, ViewContext(surfaces_, opened.shown, ViewHolder::sheet, opened.id),
            opened.closed};
}

ViewContext::Opened<DialogAnswer> ViewContext::openDialog(std::string name, std::any arguments,
                                                          bool dismissible) const {
    auto dialogs = dialogStack();
    if (!dialogs) {
        return {0, ViewContext(surfaces_, StillShown(), ViewHolder::dialog, 0),
                engine::makeReadyFuture(DialogAnswer::none)};
    }
    auto opened = dialogs->open(std::move(name), std::move(arguments), dismissible);
    return {opened.id, ViewContext(surfaces_, opened.shown, ViewHolder::dialog, opened.id),
            opened.closed};
}

bool ViewContext::closeOwnEntry() const {
    // A context whose token answers false closes nothing, even while its entry is still open, as
    // after the scope given to within has ended.
    if (!stillShown()) {
        return false;
    }
    if (holder_ == ViewHolder::page) {
        auto pages = pageStack();
        return pages && pages->close(holderId_);
    }
    if (holder_ == ViewHolder::sheet) {
        auto sheets = sheetStack();
        return sheets && sheets->close(holderId_);
    }
    // The shell and dialog holders close nothing here; a dialog closes only through closeOwnDialog
    // with an answer.
    return false;
}

bool ViewContext::closeOwnDialog(DialogAnswer answer) const {
    if (!stillShown() || holder_ != ViewHolder::dialog) {
        return false;
    }
    auto dialogs = dialogStack();
    return dialogs && dialogs->close(holderId_, answer);
}

void ViewContext::showSnackBar(std::string text) const {
    // With no host the text is dropped.
    if (auto host = snackBarHost()) {
        host->show(std::move(text));
    }
}

}  // namespace veltrakin::matchmaking
