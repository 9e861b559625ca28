// The base of long-lived observable state: listeners are told synchronously
// that something changed and read the new state themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace veltrakin::engine {

class ChangeNotifier {
  public:
    using ListenerId = std::uint64_t;

    ChangeNotifier() = default;
    virtual ~ChangeNotifier() = default;
    ChangeNotifier(const ChangeNotifier&) = delete;
    ChangeNotifier& operator=(const ChangeNotifier&) = delete;

    ListenerId addListener(std::function<void()> listener);
    void removeListener(ListenerId id);
    bool hasListeners() const;

  protected:
    // Calls every listener present when the call began and not removed since.
    // A listener that throws is reported under the view tag; the rest still run.
    void notifyListeners();

  private:
    struct Entry {
        ListenerId id;
        std::function<void()> listener;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace veltrakin::engine
