// The crew tests' back end is the shared one of the test-support library;
// this name stays for the background end-to-end test until it includes
// app_backend.h itself.
#pragma once

#include "app_backend.h"

namespace veltrakin::matchmaking::testing {

using CrewBackend = veltrakin::testing::AppBackend;

}  // namespace veltrakin::matchmaking::testing
