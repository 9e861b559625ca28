// The back end's upkeep looks at every beacon after every change. While it
// finds nothing due it must not stop the listeners, which read the store
// side by side; when something is due it still closes it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "accounts.h"
#include "crew_functions.h"
#include "crypto.h"
#include "document_store.h"
#include "link_registry.h"
#include "values.h"

using namespace veltrakin::backend;

namespace {

// Each test builds a fresh store, accounts, link registry and crew functions, all on one clock.
// Members are built in declaration order, so crew must stay declared after the objects it is
// given.
class Upkeep : public ::testing::Test {
  protected:
    Clock clock;
    DocumentStore store{clock, "demo-upkeep", std::nullopt};
    AccountStore accounts{clock, "demo-upkeep", SigningKey::generate(), std::nullopt};
    LinkRegistry links{clock};
    CrewFunctions crew{store, accounts, links, clock};

    // Writes one listing, recruiting and due at expiresAt, in its own transaction at
    // "listings/<id>".
    void putListing(const std::string& id, Micros expiresAt) {
        store.transact([&](DocumentStore::Txn& txn) {
            Fields f;
            f["status"] = stringValue("recruiting");
            f["expiresAt"] = timestampValue(expiresAt);
            txn.put("listings/" + id, f);
        });
    }
    // Reads a listing's status inside a store read; .at throws if the listing does not exist.
    std::string statusOf(const std::string& id) {
        std::string status;
        store.read([&](const StoreView& view) {
            status = textField(view.docs().at("listings/" + id).fields(), "status");
        });
        return status;
    }
};

TEST_F(Upkeep, FindingNothingDueItRunsBesideAListener) {
    // Fifty listings are due an hour ahead (3,600,000,000 microseconds), so upkeep must find
    // nothing due to close.
    for (int i = 0; i < 50; ++i) {
        putListing("open-" + std::to_string(i), clock.now() + 3'600'000'000LL);
    }
    // A listener inside the store until the upkeep is over (or 5 s).
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool upkeepDone = false;
    std::atomic<bool> listenerStillInside{false};
    // The listener stays inside store.read until upkeepDone is set or 5 seconds pass, while inside
    // tells the main thread when it has entered.
    std::thread listener([&] {
        store.read([&](const StoreView&) {
            std::unique_lock lock(mutex);
            inside = true;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(5), [&] { return upkeepDone; });
            inside = false;
        });
    });
    {
        std::unique_lock lock(mutex);
        // Upkeep runs only after the listener is inside its read, so both touch the store at the
        // same time.
        changed.wait(lock, [&] { return inside; });
    }
    int writes = crew.upkeep();
    {
        std::lock_guard lock(mutex);
        // This is read before upkeepDone is set. If upkeep had blocked until the 5-second timeout,
        // inside would already be false and the test fails.
        listenerStillInside = !upkeepDone && inside;
        upkeepDone = true;
        changed.notify_all();
    }
    // The listener is joined only after it has been woken, so its read can end.
    listener.join();
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(listenerStillInside) << "the upkeep waited for the listener to leave";
}

TEST_F(Upkeep, SomethingDueIsStillClosed) {
    // One listing is due an hour ahead and one a microsecond ago. The first upkeep closes only the
    // past one, and the second finds nothing left to write.
    putListing("open", clock.now() + 3'600'000'000LL);
    putListing("expired", clock.now() - 1);
    EXPECT_EQ(crew.upkeep(), 1);
    EXPECT_EQ(statusOf("expired"), "closed");
    EXPECT_EQ(statusOf("open"), "recruiting");
    EXPECT_EQ(crew.upkeep(), 0);
}

}  // namespace
