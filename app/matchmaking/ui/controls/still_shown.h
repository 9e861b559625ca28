// Whether a view is still shown, as the continuations of its awaited calls
// see it. The view (or the stack entry that shows it) holds a ShownScope;
// its continuations hold StillShown tokens, which never keep the view alive
// and never touch it: a token whose scope has ended answers false.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace veltrakin::matchmaking {

class StillShown {
  public:
    // A token of no view: never shown.
    StillShown() = default;

    // True while every scope the token follows is still active.
    bool shown() const {
        if (lives_.empty()) {
            return false;
        }
        for (const auto& life : lives_) {
            if (life.expired()) {
                return false;
            }
        }
        return true;
    }
    explicit operator bool() const { return shown(); }

    // Shown only while both this token and the other are.
    StillShown together(const StillShown& other) const {
        StillShown both = *this;
        both.lives_.insert(both.lives_.end(), other.lives_.begin(), other.lives_.end());
        return both;
    }

  private:
    friend class ShownScope;
    explicit StillShown(std::weak_ptr<const void> life) { lives_.push_back(std::move(life)); }

    std::vector<std::weak_ptr<const void>> lives_;
};

class ShownScope {
  public:
    ShownScope() = default;
    ShownScope(const ShownScope&) = delete;
    ShownScope& operator=(const ShownScope&) = delete;

    StillShown token() const { return StillShown(std::weak_ptr<const void>(life_)); }
    bool active() const { return life_ != nullptr; }
    // The view is gone: every token answers false from now on.
    void end() { life_.reset(); }

  private:
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace veltrakin::matchmaking
