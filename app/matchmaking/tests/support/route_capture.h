// Kept for suites that still include it by this path; new code includes
// "route_capture.h" from the test-support library.
#pragma once

#include "../../../../tests/support/route_capture.h"

namespace veltrakin::matchmaking::testing {
using veltrakin::testing::RouteCapture;
}  // namespace veltrakin::matchmaking::testing
