// The two small pages the loopback server shows the browser after the
// Google redirect. Both speak French and English at once.
#pragma once

#include <string>

namespace veltrakin::matchmaking {

const std::string& googleDesktopSuccessPage();
const std::string& googleDesktopFailurePage();

}  // namespace veltrakin::matchmaking
