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

    ve::Future<std::string> createListing(NewListing listing) override {
        sent.push_back(listing);
        return posts.hold("createListing");
    }
    ve::Future<void> closeListing(std::string id) override { return held.hold("close " + id); }
    ve::Future<void> reportListing(std::string id) override { return held.hold("report " + id); }

    std::vector<NewListing> sent;
};

class BoardMatchRepository : public FakeMatchRepository {
  public:
    Held<JoinResult> joins;
    HeldCalls held;

    ve::Future<JoinResult> joinMatch(std::string id) override { return joins.hold("join " + id); }
    ve::Future<void> leaveMatch(std::string id) override { return held.hold("leave " + id); }
    ve::Future<void> freeAbsentSeats(std::string id) override { return held.hold("free " + id); }
    ve::Future<void> relistMatch(std::string id) override { return held.hold("relist " + id); }
};

// Answers each address by its first characters: "yes", "no" or "throw".
class RecordingOpener : public UrlOpener {
  public:
    std::vector<std::string> opened;
    std::map<std::string, std::string> answerByPrefix{{"discord://", "yes"}, {"https://", "yes"}};

    ve::Future<bool> open(const std::string& url) override {
        opened.push_back(url);
        for (const auto& [prefix, answer] : answerByPrefix) {
            if (url.starts_with(prefix)) {
                if (answer == "throw") {
                    return ve::makeErrorFuture<bool>(std::runtime_error("no handler"));
                }
                return ve::makeReadyFuture(answer == "yes");
            }
        }
        return ve::makeReadyFuture(false);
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
