// E-mail addresses no other test of this run, nor another run against the
// same back end, has used.
#pragma once

#include <string>

namespace veltrakin::testing {

// "<stem>-<pid>-<n>@example.com"
std::string uniqueEmail(const std::string& stem = "pilot");

}  // namespace veltrakin::testing
