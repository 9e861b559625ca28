// Helpers for the Firebase tests: a loop on virtual time that waits for the
// workers' posts (with a Qt application object for them), and the back end's Discord link flow (the
// only way its players get custom claims).
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "backend_process.h"
#include "qt_loop.h"
#include "temp_folder.h"
#include "unique_email.h"
#include "ve/async/future.h"
#include "ve/async/manual_scheduler.h"

namespace fbtest {

// The loop of one test: a ManualScheduler installed as current.
class TestLoop {
  public:
    TestLoop();
    ~TestLoop();
    ve::ManualScheduler& scheduler() { return scheduler_; }

    // Turns the loop (real time, no virtual time) until done() holds.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(20));
    // As runUntil, but when nothing else is pending moves virtual time to
    // the next timer (reconnection backoff).
    bool runUntilWithTimers(const std::function<bool()>& done,
                            std::chrono::milliseconds limit = std::chrono::seconds(30));

    // Waits for the future and gives its value; throws its error.
    template <typename T>
    ve::Stored<T> await(const ve::Future<T>& future) {
        if (!runUntil([&] { return future.isReady(); })) {
            throw std::runtime_error("future did not complete in time");
        }
        return future.value();
    }

  private:
    ve::ManualScheduler scheduler_;
    ve::ScopedScheduler scoped_;
};

using veltrakin::testing::tempDir;
using veltrakin::testing::uniqueEmail;

// Writes a seed file with a disabled account "disabled@example.com"
// (password "secret-pass") and returns its path.
std::string seedWithDisabledAccount(const std::string& dir);

// Links a Discord account to the player whose ID token is given, through the
// back end's callable, authorisation page and callback; the player's next
// token then carries "discordId" and "discordUsername". Throws on failure.
void linkDiscord(const veltrakin::testing::BackendProcess& backend, const std::string& idToken);

// Commits a document as the back end's rule-free owner (another client).
void ownerSet(const veltrakin::testing::BackendProcess& backend, const std::string& path,
              const nlohmann::json& fields);
void ownerDelete(const veltrakin::testing::BackendProcess& backend, const std::string& path);

}  // namespace fbtest
