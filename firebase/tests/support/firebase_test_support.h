// Helpers for the Firebase tests: a loop on virtual time that waits for the
// workers' posts (with a Qt application object for them), and a seed with a
// disabled account. Owner writes and the Discord link are the back end's
// test clients' (backend_clients.h).
#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "backend_process.h"
#include "qt_loop.h"
#include "temp_folder.h"
#include "unique_email.h"
#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::firebase::testing {

// The loop of one test: a ManualScheduler installed as current.
class TestLoop {
  public:
    TestLoop();
    ~TestLoop();
    engine::ManualScheduler& scheduler() { return scheduler_; }

    // Turns the loop (real time, no virtual time) until done() holds.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(20));
    // As runUntil, but when nothing else is pending moves virtual time to
    // the next timer (reconnection backoff).
    bool runUntilWithTimers(const std::function<bool()>& done,
                            std::chrono::milliseconds limit = std::chrono::seconds(30));

    // Waits for the future and gives its value; throws its error.
    template <typename T>
    engine::Stored<T> await(const engine::Future<T>& future) {
        if (!runUntil([&] { return future.isReady(); })) {
            throw std::runtime_error("future did not complete in time");
        }
        return future.value();
    }
    // The code of the Error the future fails with: "" when it succeeds,
    // "other: <what>" when it fails otherwise.
    template <typename Error, typename T>
    std::string failureCode(const engine::Future<T>& future) {
        future.ignore();  // the test reads the outcome itself
        EXPECT_TRUE(runUntil([&] { return future.isReady(); }));
        if (future.succeeded()) {
            return "";
        }
        try {
            std::rethrow_exception(future.error());
        } catch (const Error& error) {
            return error.code();
        } catch (const std::exception& error) {
            return std::string("other: ") + error.what();
        }
    }

  private:
    engine::ManualScheduler scheduler_;
    engine::ScopedScheduler scoped_;
};

using veltrakin::testing::tempDir;
using veltrakin::testing::uniqueEmail;

// Writes a seed file with a disabled account "disabled@example.com"
// (password "secret-pass") and returns its path.
std::string seedWithDisabledAccount(const std::string& dir);

}  // namespace veltrakin::firebase::testing
