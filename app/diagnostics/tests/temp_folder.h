// Kept for suites that still include it by this path; new code includes
// "temp_folder.h" from the test-support library.
#pragma once

#include "../../../tests/support/temp_folder.h"

namespace ve::testing {
using veltrakin::testing::readFile;
using veltrakin::testing::TempFolder;
using veltrakin::testing::writeFile;
}  // namespace ve::testing
