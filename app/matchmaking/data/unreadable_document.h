// A document a live query left out because no record can be built from it.
#pragma once

#include <string>

namespace veltrakin::matchmaking {

// Its id, what could not be read (the field, never its value), and its
// poster when "posterUid" is a text (empty otherwise).
struct UnreadableDocument {
    std::string id;
    std::string problem;
    std::string posterUid;

    bool operator==(const UnreadableDocument&) const = default;
};

}  // namespace veltrakin::matchmaking
