// The stacks of pages, bottom sheets and modal dialogs above the shell. Each
// entry names the view the interface shows for it and carries that view's
// arguments; opening gives a future that completes when that entry closes.
// Entries close by identity, never "whatever is on top"; the user's standard
// dismissal (drag down, tap outside, Escape, back) reaches only the top entry.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "app/matchmaking/ui/controls/dialog_answer.h"
#include "app/matchmaking/ui/controls/still_shown.h"
#include "veltrakin/engine/async/change_notifier.h"
#include "veltrakin/engine/async/future.h"

namespace veltrakin::matchmaking {

using LayerId = std::uint64_t;

struct Layer {
    LayerId id = 0;
    std::string name;    // which view shows it
    std::any arguments;  // what that view is built with
    bool dismissible = true;
};

// Result is what an entry closes with: void for pages and sheets,
// DialogAnswer for dialogs (a dismissal gives DialogAnswer::none).
template <typename Result>
class LayerStack : public engine::ChangeNotifier {
  public:
    struct Opened {
        LayerId id;
        StillShown shown;
        engine::Future<Result> closed;
    };

    LayerStack() = default;
    // Whatever is still open closes as dismissed (when a loop still runs).
    ~LayerStack() override {
        auto entries = std::move(entries_);
        for (auto& entry : entries) {
            entry->scope.end();
            if (engine::Scheduler::hasCurrent()) {
                finish(*entry, dismissedResult());
            }
        }
    }

    Opened open(std::string name, std::any arguments = {}, bool dismissible = true) {
        auto entry = std::make_unique<Entry>();
        entry->layer = Layer{nextId_++, std::move(name), std::move(arguments), dismissible};
        Opened opened{entry->layer.id, entry->scope.token(), entry->promise.future()};
        entries_.push_back(std::move(entry));
        notifyListeners();
        return opened;
    }

    // Closes the entry with this id; false when it is not open (closing
    // twice is harmless).
    template <typename R = Result>
    requires std::is_void_v<R>
    bool close(LayerId id) { return closeWith(id, Outcome{}); }
    template <typename R = Result>
    requires(!std::is_void_v<R>) bool close(LayerId id, R result) {
        return closeWith(id, Outcome{std::move(result)});
    }

    // The standard dismissal: closes the top entry as dismissed when it
    // allows that; false when there is none or it stays open.
    bool dismissTop() {
        if (entries_.empty() || !entries_.back()->layer.dismissible) {
            return false;
        }
        return closeWith(entries_.back()->layer.id, dismissedResult());
    }

    bool isOpen(LayerId id) const { return find(id) != entries_.end(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    // Bottom to top.
    std::vector<Layer> layers() const {
        std::vector<Layer> out;
        for (const auto& entry : entries_) {
            out.push_back(entry->layer);
        }
        return out;
    }
    std::optional<Layer> layer(LayerId id) const {
        auto it = find(id);
        if (it == entries_.end()) {
            return std::nullopt;
        }
        return (*it)->layer;
    }
    std::optional<Layer> top() const {
        if (entries_.empty()) {
            return std::nullopt;
        }
        return entries_.back()->layer;
    }
    // A token of the entry; never shown for an id that is not open.
    StillShown shownToken(LayerId id) const {
        auto it = find(id);
        return it == entries_.end() ? StillShown() : (*it)->scope.token();
    }

  private:
    using Outcome =
        std::conditional_t<std::is_void_v<Result>, std::monostate, std::optional<Result>>;
    struct Entry {
        Layer layer;
        ShownScope scope;
        engine::Promise<Result> promise;
    };

    static Outcome dismissedResult() {
        if constexpr (std::is_void_v<Result>) {
            return {};
        } else {
            return Outcome{Result::none};
        }
    }

    template <typename Self>
    static auto findIn(Self& entries, LayerId id) {
        auto it = entries.begin();
        while (it != entries.end() && (*it)->layer.id != id) {
            ++it;
        }
        return it;
    }
    auto find(LayerId id) const { return findIn(entries_, id); }
    auto find(LayerId id) { return findIn(entries_, id); }

    bool closeWith(LayerId id, Outcome outcome) {
        auto it = find(id);
        if (it == entries_.end()) {
            return false;
        }
        auto entry = std::move(*it);
        entries_.erase(it);
        notifyListeners();
        finish(*entry, std::move(outcome));
        return true;
    }

    static void finish(Entry& entry, Outcome outcome) {
        entry.scope.end();
        if constexpr (std::is_void_v<Result>) {
            entry.promise.setValue();
        } else {
            entry.promise.setValue(std::move(*outcome));
        }
    }

    std::vector<std::unique_ptr<Entry>> entries_;
    LayerId nextId_ = 1;
};

// Full pages over the shell. The shell itself is no entry, so the stack can
// close its top page exactly when a page is open.
class PageStack : public LayerStack<void> {
  public:
    bool canCloseTopPage() const { return !empty(); }
};

// Bottom sheets; a sheet opened from another stacks over it.
class SheetStack : public LayerStack<void> {};

// Modal dialogs, above every page and sheet.
class DialogStack : public LayerStack<DialogAnswer> {};

}  // namespace veltrakin::matchmaking
