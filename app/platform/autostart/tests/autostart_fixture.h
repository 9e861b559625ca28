// The loop the autostart adapters' futures settle on, for their fixtures:
// await() turns it until idle and gives the outcome.
#pragma once

#include <gtest/gtest.h>

#include "ve/async/future.h"
#include "ve/async/manual_scheduler.h"

namespace ve::testing {

class AutostartTest : public ::testing::Test {
  protected:
    template <typename T>
    T await(Future<T> future) {
        future.ignore();  // the test reads the outcome itself
        loop.runUntilIdle();
        EXPECT_TRUE(future.isReady());
        return future.value();
    }

    ManualScheduler loop;
    ScopedScheduler scope{loop};
};

}  // namespace ve::testing
