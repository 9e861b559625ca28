// The error-detail dialog: a failure text in full, with Copy and Close, and
// the two page pushes the sign-in screens offer each other.
#pragma once

#include <memory>
#include <string>

#include "app/matchmaking/auth/auth_service.h"
#include "app/matchmaking/ui/controls/clipboard.h"
#include "app/matchmaking/ui/controls/view_context.h"

namespace veltrakin::matchmaking {

inline constexpr const char* kErrorDetailDialog = "errorDetail";

// What the dialog shows, worded in the caller's language at call time.
struct ErrorDetailArguments {
    std::string detail;
    std::string title;
    std::string copyLabel;
    std::string closeLabel;
};

// Shows the dialog (tap outside and Escape close it); completes when it closes.
engine::Future<void> showErrorDetailDialog(const ViewContext& context, std::string detail);

// The dialog's Copy: the detail exactly, awaited, then the dialog closes if
// it is still shown. A refused write leaves the dialog open.
engine::Future<void> copyErrorDetail(ViewContext dialog, std::shared_ptr<Clipboard> clipboard,
                                     std::string detail);

}  // namespace veltrakin::matchmaking
