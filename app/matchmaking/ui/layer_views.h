// Which of the module's view files draws each kind of page, sheet and dialog.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace veltrakin::matchmaking {

// Entry name, then the file in the module.
std::vector<std::pair<std::string, const char*>> moduleViews();

}  // namespace veltrakin::matchmaking
