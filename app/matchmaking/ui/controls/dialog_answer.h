// What a modal dialog closes with: an action's yes or no, or none when it was
// dismissed (tap outside, Escape) or closed without an answer.
#pragma once

namespace veltrakin::matchmaking {

enum class DialogAnswer { yes, no, none };

}  // namespace veltrakin::matchmaking
