/*
 * Backs the error-detail dialog. bind keeps the entry's context, the window's clipboard and the
 * arguments, and the getters word those arguments. copy and close act through the stored context,
 * so both do nothing before bind.
 */
#include "app/matchmaking/ui/views/error_detail_view_model.h"

#include <stdexcept>

namespace veltrakin::matchmaking {

ErrorDetailDialogModel::ErrorDetailDialogModel(QObject* parent)
    : LayerViewModel(ViewHolder::dialog, parent) {}
ErrorDetailDialogModel::~ErrorDetailDialogModel() = default;

void ErrorDetailDialogModel::bind(IdentityViews& views) {
    context_ = entryContext();
    clipboard_ = views.clipboard();
    if (auto arguments = entryArguments<ErrorDetailArguments>()) {
        arguments_ = std::move(*arguments);
    }
    emit changed();
}

QString ErrorDetailDialogModel::detail() const {
    return qtext(arguments_.detail);
}
QString ErrorDetailDialogModel::title() const {
    return qtext(arguments_.title);
}
QString ErrorDetailDialogModel::copyLabel() const {
    return qtext(arguments_.copyLabel);
}
QString ErrorDetailDialogModel::closeLabel() const {
    return qtext(arguments_.closeLabel);
}

void ErrorDetailDialogModel::copy() {
    if (!context_) {
        return;
    }
    // Not awaited here: a failure reaches the uncaught-error route.
    if (!clipboard_) {
        // A failed future is built and left unawaited instead of returning silently. A missing
        // clipboard thus surfaces like a failed write, and the dialog stays open.
        engine::makeErrorFuture<void>(std::runtime_error("no clipboard"));
        return;
    }
    copyErrorDetail(*context_, clipboard_, arguments_.detail);
}

void ErrorDetailDialogModel::close() {
    if (context_) {
        // DialogAnswer::none closes the dialog without a yes or no.
        context_->closeOwnDialog(DialogAnswer::none);
    }
}

}  // namespace veltrakin::matchmaking
