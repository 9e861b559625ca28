/*
 * Backs the QML error-detail dialog. When the component completes, it finds its IdentityViews,
 * builds a dialog context for its layer id, takes the clipboard and the arguments given at open,
 * and emits changed once. If no IdentityViews is found, it stays unbound, and Copy and Close then
 * do nothing.
 */
#include "app/matchmaking/ui/error_detail_view_model.h"
#include "app/matchmaking/ui/view_model_support.h"

#include <stdexcept>

#include "app/matchmaking/ui/identity_views.h"

namespace veltrakin::matchmaking {

ErrorDetailDialogModel::ErrorDetailDialogModel(QObject* parent) : QObject(parent) {}
ErrorDetailDialogModel::~ErrorDetailDialogModel() = default;

void ErrorDetailDialogModel::componentComplete() {
    IdentityViews* views = IdentityViews::of(this);
    if (!views) {
        return;
    }
    const auto id = static_cast<LayerId>(layerId_);
    context_ = views->context().forEntry(ViewHolder::dialog, id);
    clipboard_ = views->clipboard();
    // Without arguments the four strings stay empty.
    if (auto arguments = views->arguments<ErrorDetailArguments>(ViewHolder::dialog, id)) {
        arguments_ = std::move(*arguments);
    }
    emit changed();
}

QString ErrorDetailDialogModel::detail() const {
    return QString::fromStdString(arguments_.detail);
}
QString ErrorDetailDialogModel::title() const {
    return QString::fromStdString(arguments_.title);
}
QString ErrorDetailDialogModel::copyLabel() const {
    return QString::fromStdString(arguments_.copyLabel);
}
QString ErrorDetailDialogModel::closeLabel() const {
    return QString::fromStdString(arguments_.closeLabel);
}

void ErrorDetailDialogModel::copy() {
    if (!context_) {
        return;
    }
    // Not awaited here: a failure reaches the uncaught-error route.
    if (!clipboard_) {
        ve::makeErrorFuture<void>(std::runtime_error("no clipboard"));
        return;
    }
    // The context and the detail are passed by value, so the write holds its own copies rather
    // than this model's members.
    copyErrorDetail(*context_, clipboard_, arguments_.detail);
}

void ErrorDetailDialogModel::close() {
    if (context_) {
        context_->closeOwnDialog(DialogAnswer::none);
    }
}

}  // namespace veltrakin::matchmaking
