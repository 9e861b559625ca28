// One local back end for a whole test program, reached the way the program
// reaches the hosted services: the application's Firebase clients over a
// messenger answered by the host's three Firebase plug-ins, and the HTTPS
// callable client installed as the Cloud Functions transport. Everything
// runs on one loop on virtual time; the workers' results arrive as posts.
//
// Link the CMake target veltrakin_app_backend_test_support.
#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/matchmaking/data/listing_repository.h"
#include "app/matchmaking/data/match_repository.h"
#include "backend_clients.h"
#include "backend_process.h"
#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/manual_scheduler.h"
#include "veltrakin/engine/channels/value.h"

namespace veltrakin::testing {

class AppBackend {
  public:
    // Started on first use; lives until the program ends (the Firebase
    // clients are process-wide).
    static AppBackend& get();

    BackendProcess& process() { return *backend_; }
    engine::ManualScheduler& loop() { return loop_; }

    // Turns the loop (and Qt's events) until done() holds; false after the
    // real-time safety limit.
    bool pumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Waits for the future and gives its value; throws its error.
    template <typename T>
    engine::Stored<T> await(const engine::Future<T>& future) {
        settle(future);
        return future.value();
    }
    // Waits for the future and gives its error, or null when it succeeded.
    template <typename T>
    std::exception_ptr failureOf(const engine::Future<T>& future) {
        settle(future);
        return future.error();
    }

    // A new player with a linked Discord account (the back end's callables
    // want one), not signed in anywhere yet.
    Player newPlayer(const std::string& stem = "pilot");
    // Signs the player in through the application's Authentication client:
    // from then on the repositories act as them.
    void signInApp(const Player& player);
    void signOutApp();

    // New repositories over the application's Firebase clients, made as the
    // program's start-up makes them.
    std::shared_ptr<matchmaking::MatchRepository> matchRepository();
    std::shared_ptr<matchmaking::ListingRepository> listingRepository();

    // Owner writes that bypass the rules, for documents the callables never
    // write. Values may be JSON; `stamps` sets time-stamp fields.
    void put(const std::string& path, const nlohmann::json& fields,
             const std::map<std::string, engine::Timestamp>& stamps = {});
    void remove(const std::string& path);

  private:
    AppBackend();
    struct Plugins;

    template <typename T>
    void settle(const engine::Future<T>& future) {
        future.ignore();
        if (!pumpUntil([&] { return future.isReady(); })) {
            throw std::runtime_error("future did not complete in time");
        }
    }

    engine::ManualScheduler loop_;
    engine::ScopedScheduler scope_{loop_};
    std::unique_ptr<BackendProcess> backend_;
    std::unique_ptr<Plugins> plugins_;
};

}  // namespace veltrakin::testing
