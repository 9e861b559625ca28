// The unqualified name of an error's type ("ChannelError"), for log lines
// that name what went wrong without its message.
#pragma once

#include <exception>
#include <string>

namespace veltrakin::desktop_background {

std::string errorTypeName(std::exception_ptr error);

}  // namespace veltrakin::desktop_background
