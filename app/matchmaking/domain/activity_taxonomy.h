// The fixed activities a beacon can name, in the order of the board's
// segments and of the posting form. Labels and roles are French and shown
// unchanged in every language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltrakin::matchmaking {

struct Activity {
    std::string key;
    std::string label;
    std::vector<std::string> roles;
};

const std::vector<Activity>& activities();

// The entry whose key equals the text exactly, or null.
const Activity* activityByKey(std::string_view key);

// The part of the label before the first " / ", or the whole label.
std::string shortLabel(const Activity& activity);

}  // namespace veltrakin::matchmaking
