/*
 * Keeps listeners under increasing ids and calls each of them on notify; every listener runs
 * guarded, so one that throws is reported under kQtTag and the rest still run.
 */
#include "veltrakin/engine/async/change_notifier.h"

#include <algorithm>

#include "veltrakin/engine/async/error_route.h"

namespace veltrakin::engine {

ChangeNotifier::ListenerId ChangeNotifier::addListener(std::function<void()> listener) {
    ListenerId id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void ChangeNotifier::removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

bool ChangeNotifier::hasListeners() const {
    return !listeners_.empty();
}

void ChangeNotifier::notifyListeners() {
    // Snapshotting ids first means listeners added during notification wait for the next call, and
    // any removed meanwhile are skipped by the lookup.
    std::vector<ListenerId> ids;
    ids.reserve(listeners_.size());
    for (const auto& e : listeners_) {
        ids.push_back(e.id);
    }
    for (ListenerId id : ids) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(),
                               [id](const Entry& e) { return e.id == id; });
        if (it == listeners_.end()) {
            continue;
        }
        auto listener = it->listener;  // a copy: the listener may remove itself
        runGuarded(kQtTag, listener);
    }
}

}  // namespace veltrakin::engine
