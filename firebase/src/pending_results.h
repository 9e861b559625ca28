// Results that a worker thread finishes for the loop: each request waits in
// its owner's `pending` table under an id, and the worker's answer settles it
// as a loop task. An owner that is gone, or a request already dropped from the
// table, takes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::firebase {

template <typename Owner, typename T>
void settlePendingOnLoop(engine::Scheduler* loop, std::weak_ptr<Owner> owner, std::uint64_t id,
                         T value) {
    loop->postFromAnyThread([owner = std::move(owner), id, value = std::move(value)] {
        auto core = owner.lock();
        if (!core) {
            return;
        }
        auto it = core->pending.find(id);
        if (it == core->pending.end()) {
            return;
        }
        auto promise = it->second;
        core->pending.erase(it);
        promise.setValue(value);
    });
}

}  // namespace veltrakin::firebase
