// The kind of a failure for the diagnostic log, where its message (which
// may carry a token or an address) must not go.
#pragma once

#include <exception>
#include <string>

namespace veltrakin::matchmaking {

// "FirebaseAuthException <code>" for an Authentication failure, else the
// name of the failure's type; never its message.
std::string errorKind(std::exception_ptr error);

}  // namespace veltrakin::matchmaking
