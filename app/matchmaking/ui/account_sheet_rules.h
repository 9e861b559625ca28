// The account sheet: the copied diagnostics, the version line and its texts.
#pragma once

#include <string>

#include "app/l10n/l.h"

namespace veltrakin::matchmaking {

// "Veltrakin build ", the build number, a line break, then the log's tail.
std::string copiedDiagnostics(int buildNumber, const std::string& logTail);

// "PC version " and the build number, in the language given.
std::string versionLine(const app::L& l, int buildNumber);

struct AccountSheetTexts {
    std::string caption;  // above the name
    std::string linkDiscord;
    std::string beaconsCaption;
    std::string noBeacon;
    std::string closeBeacon;
    std::string closeFailed;  // snack bar
    std::string signOut;
    std::string signOutFailed;  // snack bar
    std::string deleteAccount;
    std::string deleteTitle;
    std::string deleteText;
    std::string deleteCancel;
    std::string deleteConfirm;
    std::string deleteFailed;  // snack bar
    std::string adPrivacy;
    std::string copyDiagnostics;
    std::string diagnosticsCopied;  // snack bar
};

AccountSheetTexts accountSheetTexts(const app::L& l);

}  // namespace veltrakin::matchmaking
