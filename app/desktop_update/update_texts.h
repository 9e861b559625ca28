// The texts of the update banner and the blocking screen.
#pragma once

#include <string>

#include "app/desktop_update/update_controller.h"
#include "app/l10n/l.h"

namespace veltrakin::desktop_update {

struct UpdateTexts {
    std::string bannerMessage;  // for a banner status, else ""
    std::string bannerButton;
    std::string title;            // blocking screen
    std::string blockingMessage;  // for required and requiredFailed, else ""
    std::string retry;
    std::string download;
};

UpdateTexts updateTexts(const app::L& l, UpdateStatus status);

}  // namespace veltrakin::desktop_update
