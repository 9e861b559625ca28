// The fixtures of the back end's own suites: one back end process for all
// the cases of a suite, and, for the suites about the rules, two players
// signed up on it and the row of a table of writes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "backend_clients.h"

namespace veltrakin::testing {

// Started before the suite's first case and stopped after its last; each
// case makes its own players and documents. A suite that wants other
// options hides SetUpTestSuite() with its own.
class BackendSuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { backend = std::make_unique<BackendProcess>(); }
    static void TearDownTestSuite() { backend.reset(); }

    static inline std::unique_ptr<BackendProcess> backend;
};

// Alice and Bob, signed up once for the whole suite.
class TwoPlayerSuite : public BackendSuite {
  protected:
    static void SetUpTestSuite() {
        BackendSuite::SetUpTestSuite();
        alice.emplace(signUp(*backend, "alice@example.com"));
        bob.emplace(signUp(*backend, "bob@example.com"));
    }
    static void TearDownTestSuite() {
        alice.reset();
        bob.reset();
        BackendSuite::TearDownTestSuite();
    }

    static inline std::optional<Player> alice;
    static inline std::optional<Player> bob;
};

// A write, whose ID token sends it ("" for nobody signed in) and the status
// the back end answers it with.
struct WriteCase {
    const char* what;
    std::string token;
    fs::Write write;
    grpc::StatusCode code;
};

}  // namespace veltrakin::testing
