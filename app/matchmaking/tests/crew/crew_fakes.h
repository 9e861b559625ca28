// Fakes that let a test steer when the state's streams deliver and which
// identity signs in; they record what the state asks of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/matchmaking/auth/auth_service.h"
#include "app/matchmaking/data/listing_repository.h"
#include "app/matchmaking/data/match_repository.h"

namespace veltrakin::matchmaking::testing {

// Every authState call returns the stream of the one controller, so emit and emitSignedOut reach
// whatever the state has subscribed. subscriptions counts those calls; calls counts every other
// method, the cancels directly and the rest through done().
class FakeAuthService : public AuthService {
  public:
    engine::StreamController<AuthUserPtr> controller;
    int subscriptions = 0;
    int calls = 0;

    Stream<AuthUserPtr> authState() override {
        ++subscriptions;
        return controller.stream();
    }
    void emit(const std::string& uid, const std::string& discordId = "") {
        // The user is built from the given uid and Discord id with an empty third field; a second
        // emit with the same uid lets a test change only the Discord id.
        controller.add(std::make_shared<const AuthUser>(AuthUser{uid, discordId, ""}));
    }
    // A null user is the signed-out event; the state then reports no user.
    void emitSignedOut() { controller.add(nullptr); }

    Future<void> signInWithGoogle() override { return done(); }
    void cancelGoogleSignIn() override { ++calls; }
    Future<void> signInWithDiscord() override { return done(); }
    void cancelDiscordLink() override { ++calls; }
    Future<void> signInWithEmail(std::string, std::string) override { return done(); }
    Future<void> signUpWithEmail(std::string, std::string) override { return done(); }
    Future<void> sendPasswordReset(std::string) override { return done(); }
    Future<void> signOut() override { return done(); }
    Future<void> deleteAccount() override { return done(); }

  private:
    // The returned future is already complete, so an action awaiting it goes on at the next loop
    // turn without any back end.
    Future<void> done() {
        ++calls;
        return engine::makeReadyFuture();
    }
};

// Each watchOpenListings call appends a new controller, so a resubscription gets a fresh stream
// while the older controllers stay reachable by index for hasListener checks.
class FakeListingRepository : public ListingRepository {
  public:
    std::vector<engine::StreamController<std::vector<Listing>>> watches;
    std::vector<std::string> calls;

    engine::Stream<std::vector<Listing>> watchOpenListings() override {
        // emplace_back can move the vector's elements, so a reference taken from latest() before
        // the next watch may no longer be valid.
        watches.emplace_back();
        return watches.back().stream();
    }
    // Requires at least one watch, since back() on an empty vector is undefined; the state
    // subscribes in its constructor, so a test always has one.
    const engine::StreamController<std::vector<Listing>>& latest() const { return watches.back(); }
    // What the watch's latest snapshot left out.
    std::vector<UnreadableDocument> leftOut;
    // Returns whatever the test stored, whatever the snapshot delivered.
    std::vector<UnreadableDocument> unreadableListings() const override { return leftOut; }

    // Only the name is recorded, not the listing, and the id is always "new-id".
    engine::Future<std::string> createListing(NewListing) override {
        calls.push_back("createListing");
        return engine::makeReadyFuture(std::string("new-id"));
    }
    engine::Future<void> closeListing(std::string id) override {
        return record("closeListing " + id);
    }
    engine::Future<void> reportListing(std::string id) override {
        return record("reportListing " + id);
    }

  private:
    engine::Future<void> record(std::string call) {
        calls.push_back(std::move(call));
        return engine::makeReadyFuture();
    }
};

// One Watch per watchMyMatches call holds the uid and both controllers; watchRequestsForMe
// attaches to the newest Watch's request controller.
class FakeMatchRepository : public MatchRepository {
  public:
    struct Watch {
        std::string uid;
        engine::StreamController<std::vector<Match>> matches;
        engine::StreamController<std::vector<MatchRequest>> requests;
    };
    // Held by shared_ptr so a reference to an older Watch stays valid when the vector grows, which
    // a test needs when it keeps the previous player's watch.
    std::vector<std::shared_ptr<Watch>> watches;  // one per watchMyMatches
    int requestWatches = 0;
    std::vector<std::string> calls;

    engine::Stream<std::vector<Match>> watchMyMatches(std::string uid) override {
        auto watch = std::make_shared<Watch>();
        watch->uid = uid;
        watches.push_back(watch);
        return watch->matches.stream();
    }
    // Requires an earlier watchMyMatches, because it reads watches.back(); the uid is ignored.
    engine::Stream<std::vector<MatchRequest>> watchRequestsForMe(std::string) override {
        ++requestWatches;
        return watches.back()->requests.stream();
    }
    engine::Future<JoinResult> joinMatch(std::string id) override {
        calls.push_back("joinMatch " + id);
        // A default JoinResult, since no test here reads the outcome.
        return engine::makeReadyFuture(JoinResult{});
    }
    engine::Future<void> leaveMatch(std::string id) override { return record("leaveMatch " + id); }
    engine::Future<void> approveMatch(std::string id) override {
        return record("approveMatch " + id);
    }
    engine::Future<void> denyMatch(std::string id) override { return record("denyMatch " + id); }
    engine::Future<void> freeAbsentSeats(std::string id) override {
        return record("freeAbsentSeats " + id);
    }
    engine::Future<void> relistMatch(std::string id) override {
        return record("relistMatch " + id);
    }

  private:
    engine::Future<void> record(std::string call) {
        calls.push_back(std::move(call));
        return engine::makeReadyFuture();
    }
};

}  // namespace veltrakin::matchmaking::testing
