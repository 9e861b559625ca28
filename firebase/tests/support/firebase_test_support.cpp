/*
 * TestLoop makes its ManualScheduler current for its lifetime, turns it under real-time limits and
 * leaves nothing queued when it ends; a helper writes an auth seed file with one disabled account.
 */
#include "firebase_test_support.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace veltrakin::firebase::testing {

// scoped_ is declared after scheduler_, so the scheduler exists before it is installed as current.
TestLoop::TestLoop() : scoped_(scheduler_) {
    veltrakin::testing::ensureQtApp();
}

TestLoop::~TestLoop() {
    // Runs all queued work while the scheduler is still alive, so no post is left behind.
    scheduler_.runUntilIdle();
}

bool TestLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return scheduler_.runUntil(done, limit);
}

bool TestLoop::runUntilWithTimers(const std::function<bool()>& done,
                                  std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (scheduler_.runUntil(done, std::chrono::milliseconds(200))) {
            return true;
        }
        // Nothing finished within 200 ms, so virtual time jumps to the next timer, such as a
        // reconnect backoff.
        scheduler_.runNextTimer();
    }
    // One last check, so a condition that became true just at the deadline still counts.
    return done();
}

std::string seedWithDisabledAccount(const std::string& dir) {
    nlohmann::json seed = {{"accounts",
                            {{{"uid", "disabled-pilot"},
                              {"email", "disabled@example.com"},
                              {"password", "secret-pass"},
                              {"disabled", true}}}}};
    std::string path = dir + "/seed.json";
    // The temporary stream flushes and closes at the end of this statement, before the path is
    // returned.
    std::ofstream(path) << seed.dump();
    return path;
}

}  // namespace veltrakin::firebase::testing
