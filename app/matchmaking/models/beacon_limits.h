// The longest texts a beacon holds, in UTF-16 code units (what the posting
// form's fields count): the back end refuses a longer one, and the form stops
// typing at them, so what can be typed can be posted.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veltrakin::matchmaking {

inline constexpr std::size_t kMaxNoteLength = 1000;  // the note, or an urgent beacon's situation
inline constexpr std::size_t kMaxRewardLength = 200;
inline constexpr std::size_t kMaxSystemLength = 100;
inline constexpr std::size_t kMaxRoleLength = 80;
inline constexpr std::size_t kMaxActivityLength = 40;
inline constexpr std::size_t kMaxLanguageLength = 10;

// The seats a beacon can ask for: the form offers 2 to 50; one seat is
// still a beacon that can be shown ("1 spot total").
inline constexpr std::int64_t kMinBeaconHeadcount = 1;
inline constexpr std::int64_t kMaxBeaconHeadcount = 50;

}  // namespace veltrakin::matchmaking
