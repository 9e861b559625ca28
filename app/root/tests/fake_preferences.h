// Preferences stores for tests: one in memory whose writes can be held back,
// and one that fails every operation.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/preferences.h"

namespace ve::testing {

class MemoryPreferences : public Preferences {
  public:
    std::map<std::string, std::string> values;
    // While set, writes stay pending until release() completes them.
    bool holdWrites = false;

    Future<std::optional<std::string>> getString(std::string key) override {
        auto it = values.find(key);
        return makeReadyFuture(it == values.end() ? std::nullopt
                                                  : std::optional<std::string>(it->second));
    }
    Future<void> setString(std::string key, std::string value) override {
        return write([this, key, value] { values[key] = value; });
    }
    Future<void> remove(std::string key) override {
        return write([this, key] { values.erase(key); });
    }
    void release() {
        auto held = std::move(held_);
        held_.clear();
        for (auto& [apply, promise] : held) {
            apply();
            promise.setValue();
        }
    }

  private:
    Future<void> write(std::function<void()> apply) {
        if (!holdWrites) {
            apply();
            return makeReadyFuture();
        }
        Promise<void> promise;
        held_.emplace_back(std::move(apply), promise);
        return promise.future();
    }
    std::vector<std::pair<std::function<void()>, Promise<void>>> held_;
};

class FailingPreferences : public Preferences {
  public:
    Future<std::optional<std::string>> getString(std::string) override {
        return makeErrorFuture<std::optional<std::string>>(PreferencesError("store unavailable"));
    }
    Future<void> setString(std::string, std::string) override {
        return makeErrorFuture<void>(PreferencesError("store unavailable"));
    }
    Future<void> remove(std::string) override {
        return makeErrorFuture<void>(PreferencesError("store unavailable"));
    }
};

}  // namespace ve::testing
