/*
 * Opens the error-detail dialog with texts worded in the context's language at open time, and runs
 * its Copy.
 */
#include "app/matchmaking/ui/error_detail_dialog.h"

#include "app/matchmaking/ui/header_actions_rules.h"

namespace veltrakin::matchmaking {

engine::Future<void> showErrorDetailDialog(const ViewContext& context, std::string detail) {
    const auto texts = headerTexts(context.language());
    auto opened = context.openDialog(
        kErrorDetailDialog, ErrorDetailArguments{std::move(detail), texts.errorDialogTitle,
                                                 texts.errorDialogCopy, texts.errorDialogClose});
    co_await opened.closed;
}

engine::Future<void> copyErrorDetail(ViewContext dialog, std::shared_ptr<Clipboard> clipboard,
                                     std::string detail) {
    co_await clipboard->setText(std::move(detail));
    // Reached only after setText completes. If the write throws, this is skipped and the dialog
    // stays open.
    dialog.closeOwnDialog(DialogAnswer::none);
}

}  // namespace veltrakin::matchmaking
