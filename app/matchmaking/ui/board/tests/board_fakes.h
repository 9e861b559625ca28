// Services for the board's flows whose calls stay in flight until the test
// answers them, and a URL opener that records and answers as told.
#pragma once

#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/matchmaking/ui/identity_services.h"
#include "app/matchmaking/ui/tests/identity_fakes.h"

namespace veltrakin::matchmaking::testing {

class BoardListingRepository : public FakeListingRepository {
  public:
    Held<std::string> posts;
    HeldCalls held;

    engine::Future<std::string> createListing(NewListing listing) override {
        sent.push_back(listing);
        return posts.hold("createListing");
    }
    engine::Future<void> closeListing(std::string id) override { return held.hold("close " + id); }
    engine::Future<void> reportListing(std::string id) override {
        return held.hold("report " + id);
    }

    std::vector<NewListing> sent;
};

class BoardMatchRepository : public FakeMatchRepository {
  public:
    Held<JoinResult> joins;
    HeldCalls held;

    engine::Future<JoinResult> joinMatch(std::string id) override {
        return joins.hold("join " + id);
    }
    engine::Future<void> leaveMatch(std::string id) override { return held.hold("leave " + id); }
    engine::Future<void> freeAbsentSeats(std::string id) override {
        return held.hold("free " + id);
    }
    engine::Future<void> relistMatch(std::string id) override { return held.hold("relist " + id); }
};

// Answers each address by its first characters: "yes", "no" or "throw".
class RecordingOpener : public UrlOpener {
  public:
    std::vector<std::string> opened;
    std::map<std::string, std::string> answerByPrefix{{"discord://", "yes"}, {"https://", "yes"}};

    engine::Future<bool> open(const std::string& url) override {
        opened.push_back(url);
        for (const auto& [prefix, answer] : answerByPrefix) {
            if (url.starts_with(prefix)) {
                if (answer == "throw") {
                    return engine::makeErrorFuture<bool>(std::runtime_error("no handler"));
                }
                return engine::makeReadyFuture(answer == "yes");
            }
        }
        return engine::makeReadyFuture(false);
    }
};

// The window's services for the board's tests: the opener, and the voice
// channels on server 1200 of discord.com.
inline IdentityServices boardServices(std::shared_ptr<UrlOpener> opener) {
    IdentityServices services;
    services.urlOpener = std::move(opener);
    services.voiceChannels = {"1200", "discord.com"};
    return services;
}

}  // namespace veltrakin::matchmaking::testing
