// Preferences stores for tests: one in memory whose writes can be held back,
// and one that fails every operation.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/preferences.h"

namespace veltrakin::app::testing {

// Reads always answer at once from values, even while writes are held, so a held write is
// invisible to getString until release().
class MemoryPreferences : public Preferences {
  public:
    std::map<std::string, std::string> values;
    // While set, writes stay pending until release() completes them.
    bool holdWrites = false;

    engine::Future<std::optional<std::string>> getString(std::string key) override {
        auto it = values.find(key);
        return engine::makeReadyFuture(it == values.end() ? std::nullopt
                                                          : std::optional<std::string>(it->second));
    }
    engine::Future<void> setString(std::string key, std::string value) override {
        return write([this, key, value] { values[key] = value; });
    }
    engine::Future<void> remove(std::string key) override {
        return write([this, key] { values.erase(key); });
    }
    // The held list is moved into a local before running, so a write issued while a promise is
    // resolved lands in the emptied held_ rather than the list being iterated. Writes apply and
    // resolve in the order they were made.
    void release() {
        auto held = std::move(held_);
        held_.clear();
        for (auto& [apply, promise] : held) {
            apply();
            promise.setValue();
        }
    }

  private:
    // Without holding, the change applies at once and a ready future is returned; otherwise the
    // change is queued with its promise and the caller gets that promise's future.
    engine::Future<void> write(std::function<void()> apply) {
        if (!holdWrites) {
            apply();
            return engine::makeReadyFuture();
        }
        engine::Promise<void> promise;
        held_.emplace_back(std::move(apply), promise);
        return promise.future();
    }
    std::vector<std::pair<std::function<void()>, engine::Promise<void>>> held_;
};

// Every call returns an already failed future carrying PreferencesError("store unavailable"), so
// callers meet the failure when awaiting, not at the call.
class FailingPreferences : public Preferences {
  public:
    engine::Future<std::optional<std::string>> getString(std::string) override {
        return engine::makeErrorFuture<std::optional<std::string>>(
            PreferencesError("store unavailable"));
    }
    engine::Future<void> setString(std::string, std::string) override {
        return engine::makeErrorFuture<void>(PreferencesError("store unavailable"));
    }
    engine::Future<void> remove(std::string) override {
        return engine::makeErrorFuture<void>(PreferencesError("store unavailable"));
    }
};

}  // namespace veltrakin::app::testing
