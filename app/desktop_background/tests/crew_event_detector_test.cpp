/*
 * Drives CrewEventDetector through ordered sequences of update calls and compares the events each
 * call returns. The detector keeps state between calls, a baseline of request ids and joined
 * sessions tied to the signed-in uid, so each case builds a fresh detector and feeds its steps in
 * order. The first ready call only records the baseline; later calls report pending requests and
 * joined sessions not in it, requests first. The helpers build pending requests and sessions with
 * a chosen poster, member list and status.
 */
#include "app/desktop_background/crew_event_detector.h"

#include <gtest/gtest.h>

namespace veltrakin::desktop_background {
namespace {

using matchmaking::Match;
using matchmaking::MatchRequest;
using matchmaking::MatchRequestStatus;

// A request with the given id and requester name in pending status; every other field keeps its
// default.
MatchRequest pending(std::string id, std::string name) {
    MatchRequest r;
    r.id = std::move(id);
    r.requesterUsername = std::move(name);
    r.status = MatchRequestStatus::pending;
    return r;
}

// Takes the request by value, so a const request such as b stays pending for later steps.
MatchRequest withStatus(MatchRequest r, MatchRequestStatus status) {
    r.status = status;
    return r;
}

// Status defaults to "open"; the cases expect no event for "closed" and for "Open", so only the
// exact lower-case word counts.
Match session(std::string id, std::string poster, std::vector<std::string> members,
              std::string status = "open") {
    Match m;
    m.id = std::move(id);
    m.posterUid = std::move(poster);
    m.memberUids = std::move(members);
    m.status = std::move(status);
    return m;
}

// One call of update and what it must return.
struct Step {
    std::vector<Match> matches;
    bool ready = true;
    std::vector<MatchRequest> requests;
    // std::nullopt stands for signed out; another string is another account, which starts without
    // a baseline.
    std::optional<std::string> uid = "me";
    std::vector<CrewEvent> events;
    // An id listed here counts as already known, so the session raises no JoinedEvent when it
    // later reads.
    std::vector<std::string> unreadable = {};  // sessions left out as unreadable
};

struct Case {
    const char* what;
    std::vector<Step> steps;
};

// The event the detector must report for a new pending request, carrying the requester name as
// given, even an empty one.
const NewRequestEvent req(const char* name) {
    return NewRequestEvent{name};
}

TEST(CrewEventDetector, ReportsWhatIsNewAgainstTheBaseline) {
    const auto a = pending("a", "Ana");
    const auto b = pending("b", "Ben");
    const auto c = pending("c", "Cy");
    const auto d = pending("d", "Dee");
    // Both sessions are posted by someone else and list "me" as a member, so each counts as joined
    // once its id is new.
    const auto joinedX = session("x", "other", {"other", "me"});
    const auto joinedY = session("y", "other", {"me"});

    const Case cases[] = {
        {"the first ready call only sets the baseline; a third request is reported",
         {{{}, true, {a, b}, "me", {}}, {{}, true, {a, b, c}, "me", {req("Cy")}}}},
        {"a request turning approved leaves quietly",
         {{{}, true, {a, b}, "me", {}},
          {{}, true, {a, withStatus(b, MatchRequestStatus::approved)}, "me", {}}}},
        {"signing out and in with the same account starts over",
         {{{}, true, {a}, "me", {}},
          {{}, false, {}, std::nullopt, {}},
          {{}, true, {a, b}, "me", {}},
          {{}, true, {a, b, c}, "me", {req("Cy")}}}},
        {"another account starts without a baseline",
         {{{}, true, {a}, "me", {}}, {{}, true, {a, b}, "you", {}}}},
        {"the player's own session never counts as joined",
         {{{}, true, {}, "me", {}}, {{session("own", "me", {"me", "other"})}, true, {}, "me", {}}}},
        {"a session of someone else that is not open is ignored",
         {{{}, true, {}, "me", {}},
          {{session("x", "other", {"me"}, "closed")}, true, {}, "me", {}},
          {{session("x", "other", {"me"}, "Open")}, true, {}, "me", {}}}},
        {"a session the player is not a member of is ignored",
         {{{}, true, {}, "me", {}}, {{session("x", "other", {"other"})}, true, {}, "me", {}}}},
        {"requests first, then the joined session",
         {{{}, true, {a}, "me", {}},
          {{joinedX}, true, {a, c, d}, "me", {req("Cy"), req("Dee"), JoinedEvent{}}}}},
        {"two new sessions give two joined events in list order",
         {{{}, true, {}, "me", {}},
          {{joinedX, joinedY}, true, {}, "me", {JoinedEvent{}, JoinedEvent{}}}}},
        {"not ready keeps the baseline; what came meanwhile is reported once ready",
         {{{}, true, {a}, "me", {}},
          {{}, false, {}, "me", {}},
          {{joinedX}, true, {a, b}, "me", {req("Ben"), JoinedEvent{}}}}},
        {"not ready before any baseline reports nothing later either",
         {{{}, false, {a}, "me", {}}, {{}, true, {a}, "me", {}}, {{}, true, {a}, "me", {}}}},
        {"an id that drops out and comes back is reported again",
         {{{}, true, {a}, "me", {}},
          {{}, true, {}, "me", {}},
          {{}, true, {a}, "me", {req("Ana")}}}},
        {"a repeated id keeps its first place and the later record's name",
         {{{}, true, {}, "me", {}},
          {{},
           true,
           {pending("a", "old"), b, pending("a", "new")},
           "me",
           {req("new"), req("Ben")}}}},
        {"a declined duplicate does not hide the pending record",
         {{{}, true, {}, "me", {}},
          {{},
           true,
           {withStatus(pending("a", "x"), MatchRequestStatus::denied), a},
           "me",
           {req("Ana")}}}},
        {"a session that was unreadable is not new once it reads",
         {{{}, true, {}, "me", {}, {"x"}}, {{joinedX}, true, {}, "me", {}}}},
        {"a joined session unreadable for a while is not new when it reads again",
         {{{joinedX}, true, {}, "me", {}},
          {{}, true, {}, "me", {}},
          {{joinedX}, true, {}, "me", {JoinedEvent{}}},
          {{}, true, {}, "me", {}, {"x"}},
          {{}, true, {}, "me", {}, {"x"}},
          {{joinedX}, true, {}, "me", {}}}},
        {"an empty requester name is carried as it is",
         {{{}, true, {}, "me", {}}, {{}, true, {pending("e", "")}, "me", {req("")}}}},
    };
    for (const Case& c : cases) {
        // A new detector per case keeps one case's baseline from leaking into the next; index in
        // the message names the failing call.
        CrewEventDetector detector;
        int index = 0;
        for (const Step& step : c.steps) {
            EXPECT_EQ(
                detector.update(step.matches, step.ready, step.requests, step.uid, step.unreadable),
                step.events)
                << c.what << ", call " << index;
            ++index;
        }
    }
}

}  // namespace
}  // namespace veltrakin::desktop_background
