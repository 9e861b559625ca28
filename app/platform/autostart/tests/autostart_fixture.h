// The loop the autostart adapters' futures settle on, for their fixtures:
// await() turns it until idle and gives the outcome.
#pragma once

#include <gtest/gtest.h>

#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::platform::testing {

class AutostartTest : public ::testing::Test {
  protected:
    template <typename T>
    T await(engine::Future<T> future) {
        future.ignore();  // the test reads the outcome itself
        loop.runUntilIdle();
        EXPECT_TRUE(future.isReady());
        return future.value();
    }

    engine::ManualScheduler loop;
    engine::ScopedScheduler scope{loop};
};

}  // namespace veltrakin::platform::testing
