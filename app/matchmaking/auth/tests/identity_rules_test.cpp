// The identity layer's rules on virtual time: the identity stream's
// provisional and full users, claims from tokens, the e-mail codes, the
// Discord link's state and address, and the link watcher's timing. The
// identity events and the refreshes are fakes that only steer timing.
// g++ 12 reports a false maybe-uninitialized inside std::variant of the
// optional identity's stream events.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>
#include <vector>

#include "app/matchmaking/auth/auth_failures.h"
#include "app/matchmaking/auth/desktop_link_watcher.h"
#include "app/matchmaking/auth/discord_link_state.h"
#include "app/matchmaking/auth/email_auth_error.h"
#include "app/matchmaking/auth/form_encoding.h"
#include "app/matchmaking/auth/identity_claims.h"
#include "app/matchmaking/auth/identity_stream.h"
#include "app/matchmaking/auth/oauth_random.h"
#include "app/matchmaking/error_kind.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::matchmaking {
namespace {

using namespace std::chrono_literals;

// Each test gets its own ManualScheduler, installed as the current scheduler for the test's
// lifetime. Timers and continuations run only when the test advances or drains it. scoped is
// declared after loop, so loop exists first.
class LoopTest : public ::testing::Test {
  protected:
    engine::ManualScheduler loop;
    engine::ScopedScheduler scoped{loop};
};

// --- identity stream -------------------------------------------------------

struct Emitted {
    // Offset from the fixture's start at which the user was emitted.
    std::chrono::milliseconds at;
    AuthUserPtr user;
};

class IdentityStreamTest : public LoopTest {
  protected:
    IdentityStreamTest() {
        // start is taken before any event, and signIn drains without advancing time, so the
        // recorded offsets are measured from the sign-in.
        start = loop.now();
        subscription =
            identityStream(events.stream(), linked.stream())
                .listen([this](const AuthUserPtr& user) {
                    emitted.push_back(
                        {std::chrono::duration_cast<std::chrono::milliseconds>(loop.now() - start),
                         user});
                });
    }
    // Draining after the cancel runs any work it queued while the controllers and emitted still
    // exist.
    ~IdentityStreamTest() override {
        subscription.cancel().ignore();
        loop.runUntilIdle();
    }
    // A signed-in event whose claims the test completes.
    engine::Promise<engine::ValueMap> signIn(const std::string& uid,
                                             std::optional<std::string> name = "Nova") {
        // The claims future goes into the event and the promise goes back to the test, which then
        // decides when the claims arrive or fail.
        engine::Promise<engine::ValueMap> claims;
        events.add(RawIdentity{uid, std::move(name), claims.future()});
        loop.runUntilIdle();
        return claims;
    }

    // An empty optional on this stream means signed out.
    engine::StreamController<IdentityEvent> events;
    engine::StreamController<AuthUserPtr> linked =
        engine::StreamController<AuthUserPtr>::broadcast();
    engine::Subscription subscription;
    engine::Scheduler::Clock::time_point start;
    std::vector<Emitted> emitted;
};

TEST_F(IdentityStreamTest, LateClaimsGiveTheProvisionalUserAt1200msThenTheFullOneAt2s) {
    // With no claims by 1200 ms, a provisional user is built from the uid and display name. 1199
    // ms shows it does not come earlier. Claims at 2000 ms then give the full user as a second
    // emission.
    auto claims = signIn("u1");
    loop.advance(1199ms);
    EXPECT_TRUE(emitted.empty());
    loop.advance(1ms);
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].at, 1200ms);
    EXPECT_EQ(emitted[0].user->uid, "u1");
    EXPECT_FALSE(emitted[0].user->hasDiscord());
    EXPECT_EQ(emitted[0].user->discordUsername, "Nova");

    loop.advance(800ms);
    claims.setValue({{"discordId", "77"}, {"discordUsername", "nova77"}});
    loop.runUntilIdle();
    ASSERT_EQ(emitted.size(), 2u);
    EXPECT_EQ(emitted[1].at, 2000ms);
    EXPECT_EQ(emitted[1].user->discordId, "77");
    EXPECT_EQ(emitted[1].user->discordUsername, "nova77");
}

TEST_F(IdentityStreamTest, ClaimsInTimeGiveOneUserAndNoProvisionalOne) {
    // Claims at 500 ms come before the 1200 ms mark. The only user is emitted then, and no
    // provisional user follows even 5 s later.
    auto claims = signIn("u1");
    loop.advance(500ms);
    claims.setValue({{"discordId", "5"}});
    loop.runUntilIdle();
    loop.advance(5s);
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].at, 500ms);
    EXPECT_TRUE(emitted[0].user->hasDiscord());
}

TEST_F(IdentityStreamTest, FailedClaimsGiveTheProvisionalUser) {
    // When the claims fail, the provisional user takes its Discord id from the part of the uid
    // after "discord_" ("42"), and gets an empty name because there is no display name.
    auto claims = signIn("discord_42", std::nullopt);
    claims.setException(std::runtime_error("offline"));
    loop.runUntilIdle();
    loop.advance(5s);
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].user->discordId, "42");
    EXPECT_EQ(emitted[0].user->discordUsername, "");
}

TEST_F(IdentityStreamTest, SignOutWithClaimsPendingEmitsNoneThenNothing) {
    auto claims = signIn("u1");
    loop.advance(300ms);
    // Signing out emits null at once. Claims that arrive later for the signed-out user are
    // dropped, even 10 s on.
    events.add(std::nullopt);
    loop.runUntilIdle();
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].user, nullptr);
    claims.setValue({{"discordId", "9"}});
    loop.runUntilIdle();
    loop.advance(10s);
    EXPECT_EQ(emitted.size(), 1u);
}

TEST_F(IdentityStreamTest, ANewerUserSilencesTheOlderOnesPendingWork) {
    auto first = signIn("old");
    // Both sign-ins happen at time 0. The first user's claims, set afterwards, emit nothing, and
    // at 1200 ms only the newer user's provisional value appears.
    auto second = signIn("new");
    first.setValue({});
    loop.runUntilIdle();
    loop.advance(1200ms);
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].user->uid, "new");
    second.setValue({});
}

TEST_F(IdentityStreamTest, ALinkedUserPassesThroughWithoutSilencingPendingClaims) {
    auto claims = signIn("u1");
    // A linked user is passed through as the same object and does not cancel u1's pending claims,
    // which still give a second emission when they arrive.
    auto user = mapClaimsToUser({{"discordId", "1"}}, std::nullopt, "u1");
    linked.add(user);
    loop.runUntilIdle();
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].user, user) << "the same object";
    claims.setValue({});
    loop.runUntilIdle();
    EXPECT_EQ(emitted.size(), 2u);
}

TEST_F(IdentityStreamTest, EventErrorsPassThroughAndTheStreamGoesOn) {
    std::vector<std::string> errors;
    // Replaces the fixture's subscription with one that has an error handler, on a fresh
    // controller.
    subscription.cancel().ignore();
    engine::StreamController<IdentityEvent> more;
    subscription = identityStream(more.stream(), linked.stream())
                       .listen(
                           [this](const AuthUserPtr& u) {
                               emitted.push_back({0ms, u});
                           },
                           [&](std::exception_ptr e) {
                               try {
                                   std::rethrow_exception(e);
                               } catch (const std::exception& x) {
                                   errors.push_back(x.what());
                               }
                           });
    // The error reaches the handler, and the null after it is still emitted, so an error does not
    // end the stream.
    more.addException(std::runtime_error("token stream broke"));
    more.add(std::nullopt);
    loop.runUntilIdle();
    EXPECT_EQ(errors, std::vector<std::string>{"token stream broke"});
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].user, nullptr);
}

TEST_F(IdentityStreamTest, CancelSilencesPendingTimersAndClaims) {
    auto claims = signIn("u1");
    // Cancelling stops both the 1200 ms timer and the claims continuation: nothing is emitted.
    subscription.cancel().ignore();
    loop.runUntilIdle();
    claims.setValue({});
    loop.advance(5s);
    EXPECT_TRUE(emitted.empty());
}

// --- claims ----------------------------------------------------------------

std::string b64(const std::string& text) {
    return base64UrlNoPadding(text);
}

// Lists nested `levels` deep, as a value and as JSON text.
engine::Value nestedLists(std::size_t levels) {
    // levels counts the outermost list: 1 gives [] and 3 gives [[[]]], the same depth that
    // nestedArrays(levels) writes as text.
    engine::Value value = engine::ValueList{};
    for (std::size_t level = 1; level < levels; ++level) {
        value = engine::ValueList{std::move(value)};
    }
    return value;
}
std::string nestedArrays(std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

TEST(ClaimsOrFromToken, ReadsTheTokensMiddlePartOnlyWithoutClaims) {
    const std::string payload = R"({"discordId":"42","sub":"u"})";
    // Nests the given number of arrays under "deep". 255 levels are accepted and 256 are refused,
    // and 20,000 gives an empty map rather than failing.
    const auto deep = [](std::size_t levels) {
        return R"({"discordId":"42","deep":)" + nestedArrays(levels) + "}";
    };
    struct Case {
        const char* name;
        std::optional<engine::ValueMap> claims;
        std::optional<std::string> token;
        engine::ValueMap expected;
    };
    // Claims that are present win, even an empty map. Otherwise the token must have exactly three
    // dot-separated parts, and the middle one must decode to a JSON object in valid UTF-8.
    // Trailing "==" padding is accepted. '*' is outside the base64url alphabet, and a 5-character
    // part leaves one character over, which no encoding produces. Every refusal gives an empty
    // map.
    const std::vector<Case> cases{
        {"claims present win", engine::ValueMap{{"a", 1}}, "x." + b64(payload) + ".y",
         engine::ValueMap{{"a", 1}}},
        {"empty claims are claims", engine::ValueMap{}, "x." + b64(payload) + ".y", {}},
        {"three parts", std::nullopt, "x." + b64(payload) + ".y",
         engine::ValueMap{{"discordId", "42"}, {"sub", "u"}}},
        {"padding kept", std::nullopt, "x." + b64(R"({"k":1})") + "==.y",
         engine::ValueMap{{"k", 1}}},
        {"two parts", std::nullopt, "x." + b64(payload), {}},
        {"four parts", std::nullopt, "x." + b64(payload) + ".y.z", {}},
        {"no token", std::nullopt, std::nullopt, {}},
        {"bad base64url", std::nullopt, "x.e30*.y", {}},
        {"impossible length", std::nullopt, "x.e30xx.y", {}},
        {"not json", std::nullopt, "x." + b64("not json") + ".y", {}},
        {"bad utf-8", std::nullopt, "x." + b64("{\"a\":\"\xff\"}") + ".y", {}},
        {"json but not an object", std::nullopt, "x." + b64("[1,2]") + ".y", {}},
        {"nested to the limit", std::nullopt, "x." + b64(deep(255)) + ".y",
         engine::ValueMap{{"discordId", "42"}, {"deep", nestedLists(255)}}},
        {"nested beyond the limit", std::nullopt, "x." + b64(deep(256)) + ".y", {}},
        {"nested 20,000 deep", std::nullopt, "x." + b64(deep(20'000)) + ".y", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(claimsOrFromToken(c.claims, c.token), c.expected) << c.name;
    }
}

TEST(MapClaimsToUser, DiscordIdAndNameFallBackInOrder) {
    struct Case {
        engine::ValueMap claims;
        std::optional<std::string> displayName;
        std::string uid;
        std::string discordId;
        std::string discordUsername;
    };
    // discordId comes from the claim only if it is a non-empty string (the number 42 is ignored).
    // Otherwise it comes from the part after a "discord_" prefix, if that part is non-empty, so
    // "discord_" alone gives "". The claim's 7 beats the uid's 9. The username comes from a
    // non-empty claim, then the display name, then "".
    const std::vector<Case> cases{
        {{{"discordId", ""}}, std::nullopt, "discord_42", "42", ""},
        {{}, std::nullopt, "abc", "", ""},
        {{{"discordId", 42}}, "Nova", "abc", "", "Nova"},
        {{{"discordId", "7"}, {"discordUsername", "nova7"}}, "Nova", "discord_9", "7", "nova7"},
        {{{"discordUsername", ""}}, "Nova", "x", "", "Nova"},
        {{}, std::nullopt, "discord_", "", ""},
    };
    for (const auto& c : cases) {
        AuthUserPtr user = mapClaimsToUser(c.claims, c.displayName, c.uid);
        EXPECT_EQ(user->uid, c.uid);
        EXPECT_EQ(user->discordId, c.discordId) << c.uid;
        EXPECT_EQ(user->discordUsername, c.discordUsername) << c.uid;
        EXPECT_EQ(user->hasDiscord(), !c.discordId.empty());
    }
}

TEST(DescribeTokenResult, NamesKeysAndSizesNeverValues) {
    app::firebase::IdTokenResult result;
    result.token = "aaa.bbbb.cc";
    result.claims = {{"discordId", "SECRET42"}, {"sub", "u"}};
    // The description gives counts and names: 2 claim keys, a token of 11 characters in 3 parts,
    // and the key names, never the values. With nothing present, each part reads null.
    EXPECT_EQ(describeTokenResult(result, result.claims),
              "plugin=2 keys token=11 chars/3 parts keys=[discordId, sub]");
    EXPECT_EQ(describeTokenResult(app::firebase::IdTokenResult{}, {}),
              "plugin=null token=null keys=[]");
    // errorKind gives the exception type, plus the Firebase code when there is one, but never the
    // message text.
    EXPECT_EQ(errorKind(std::make_exception_ptr(
                  app::firebase::FirebaseAuthException("user-token-expired", "secret text"))),
              "FirebaseAuthException user-token-expired");
    EXPECT_EQ(errorKind(std::make_exception_ptr(std::runtime_error("secret text"))),
              "runtime_error");
}

// --- e-mail codes ----------------------------------------------------------

TEST(EmailAuthError, MapsTheKnownCodesOnly) {
    // Four codes collapse into email_bad_credentials. Matching is case-sensitive ("Invalid-Email"
    // is unmapped), and codes without a mapping give nullopt.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"invalid-email", "email_invalid"},
        {"email-already-in-use", "email_in_use"},
        {"weak-password", "email_weak_password"},
        {"wrong-password", "email_bad_credentials"},
        {"user-not-found", "email_bad_credentials"},
        {"invalid-credential", "email_bad_credentials"},
        {"invalid-login-credentials", "email_bad_credentials"},
        {"too-many-requests", "email_too_many_requests"},
        {"network-request-failed", "email_network"},
        {"user-disabled", "email_user_disabled"},
        {"operation-not-allowed", std::nullopt},
        {"Invalid-Email", std::nullopt},
    };
    for (const auto& [firebase, ours] : cases) {
        EXPECT_EQ(EmailAuthError::fromFirebaseCode(firebase), ours) << firebase;
    }
}

TEST(IsUserCancellationCode, ExactlyTheSixTexts) {
    for (const char* code : {"canceled", "cancelled", "user-canceled", "user-cancelled",
                             "web-context-canceled", "web-context-cancelled"}) {
        EXPECT_TRUE(isUserCancellationCode(code)) << code;
    }
    // Matching is exact and case-sensitive: a close word or a different closing code is not
    // counted as cancellation.
    for (const char* code : {"", "Cancelled", "popup-closed-by-user", "cancel"}) {
        EXPECT_FALSE(isUserCancellationCode(code)) << code;
    }
}

// --- Discord state and address --------------------------------------------

TEST(DiscordLinkState, ThreePartsFromTheSecureSourceWithTheTicketLast) {
    std::uint8_t next = 0;
    // Each byte is the previous one plus 61, modulo 256, so the test can recompute every byte the
    // state draws.
    RandomBytes counting = [&next](std::uint8_t* out, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = next;
            next = static_cast<std::uint8_t>(next + 61);
        }
    };
    const std::string state = discordLinkState("TICKET.with.dots", counting);
    const std::string random = state.substr(0, 24);
    // Bytes 0, 61, 122, 183, 244, 49, ...: each modulo 62.
    std::string expected;
    // Recomputes the first 24 bytes and maps each to alphabet[b % 62]. For example 0 gives index
    // 0, 61 gives 61, 122 gives 60, 183 gives 59 and 244 gives 58.
    std::uint8_t b = 0;
    for (int i = 0; i < 24; ++i) {
        expected += kDiscordStateAlphabet[b % 62];
        b = static_cast<std::uint8_t>(b + 61);
    }
    EXPECT_EQ(random, expected);
    ASSERT_EQ(state[24], '.');
    // A SHA-256 digest is 32 bytes, and base64url without padding turns it into 43 characters.
    const std::string challenge = state.substr(25, 43);
    EXPECT_EQ(challenge.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    // The last part keeps its own dots, so the layout is read by position, not by splitting on
    // dots.
    EXPECT_EQ(state.substr(68), ".TICKET.with.dots");

    // The challenge is the S256 of the 32 bytes that followed.
    std::uint8_t bytes[32];
    // The next 32 bytes continue from b after the 24th byte. Their base64url text is the verifier
    // that codeChallengeFor hashes.
    for (auto& x : bytes) {
        x = b;
        b = static_cast<std::uint8_t>(b + 61);
    }
    EXPECT_EQ(challenge, codeChallengeFor(base64UrlNoPadding(
                             std::string_view(reinterpret_cast<const char*>(bytes), 32))));

    const std::string real = discordLinkState("t");
    // With the default source and a one-character last part the size is 70. Two calls differ, so
    // the random parts are not fixed.
    EXPECT_EQ(real.size(), 24u + 1 + 43 + 1 + 1);
    EXPECT_NE(real, discordLinkState("t"));
}

TEST(DiscordAuthorizeUrl, QueryKeysInOrderAsAFormQuery) {
    const std::string url =
        discordAuthorizeUrl("https://discord.com/api/oauth2/authorize", "1298",
                            "https://h/demo/europe-west1/discordCallback", "abc.def.t~k");
    // The keys come in a fixed order and the scope's space becomes '+'. The redirect's ':' and '/'
    // are percent-encoded, while the state's '.' and '~' pass through unchanged.
    EXPECT_EQ(url,
              "https://discord.com/api/oauth2/authorize?client_id=1298&response_type=code&scope="
              "identify+guilds.join&redirect_uri=https%3A%2F%2Fh%2Fdemo%2Feurope-west1%"
              "2FdiscordCallback&state=abc.def.t~k");
}

// --- link watcher ----------------------------------------------------------

class LinkWatcherTest : public LoopTest {
  protected:
    // Each refresh records its time since begin and returns a fresh promise, which the test later
    // settles with answer or fail.
    std::shared_ptr<DesktopLinkWatcher> watcher(engine::Future<bool> opened) {
        return DesktopLinkWatcher::create([opened] { return opened; },
                                          [this] {
                                              refreshTimes.push_back(loop.now() - begin);
                                              pending.emplace_back();
                                              return pending.back().future();
                                          });
    }
    // Settling a refresh and draining lets the watcher act on the result and schedule its next
    // refresh.
    void answer(std::size_t i, engine::ValueMap claims) {
        pending.at(i).setValue(std::move(claims));
        loop.runUntilIdle();
    }
    void fail(std::size_t i) {
        pending.at(i).setException(std::runtime_error("offline"));
        loop.runUntilIdle();
    }
    template <typename E>
    static bool failsWith(const engine::Future<engine::ValueMap>& f, const std::string& code = {}) {
        // True only for a failed future with exactly the named exception kind, and for
        // AuthFailedException only with the given code.
        if (!f.failed()) {
            return false;
        }
        try {
            std::rethrow_exception(f.error());
        } catch (const AuthFailedException& e) {
            return std::is_same_v<E, AuthFailedException> && e.code() == code;
        } catch (const AuthCancelledException&) {
            return std::is_same_v<E, AuthCancelledException>;
        } catch (...) {
            return false;
        }
    }

    // Set when the fixture is constructed, before any advance, so every recorded time counts from
    // 0.
    engine::Scheduler::Clock::time_point begin = loop.now();
    std::vector<engine::Scheduler::Clock::duration> refreshTimes;
    std::vector<engine::Promise<engine::ValueMap>> pending;
};

TEST_F(LinkWatcherTest, LinkedOnTheFourthRefresh) {
    auto w = watcher(engine::makeReadyFuture(true));
    auto result = w->run();
    result.ignore();
    loop.runUntilIdle();
    for (std::size_t i = 0; i < 3; ++i) {
        loop.advance(2s);
        // A numeric discordId of 5 and an empty one both count as not linked. Only the non-empty
        // string "99" on the fourth refresh ends the watch, and the result carries those claims.
        answer(i,
               i == 1 ? engine::ValueMap{{"discordId", ""}} : engine::ValueMap{{"discordId", 5}});
    }
    loop.advance(2s);
    answer(3, {{"discordId", "99"}});
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.value().at("discordId").asString(), "99");
    EXPECT_EQ(w->refreshes(), 4);
    EXPECT_EQ(loop.pendingTimers(), 0u) << "both timers gone";
}

TEST_F(LinkWatcherTest, ARefreshAnsweringAfter5sMovesTheNextTo7s) {
    auto w = watcher(engine::makeReadyFuture(true));
    w->run().ignore();
    loop.runUntilIdle();
    loop.advance(2s);  // first refresh at 2 s
    loop.advance(5s);  // answers at 7 s
    // The next refresh counts from the answer, not from the previous start: the first refresh is
    // at 2 s, its answer at 7 s, so the next comes at 9 s.
    fail(0);
    loop.advance(2s);  // the next one 2 s after the answer
    ASSERT_EQ(refreshTimes.size(), 2u);
    EXPECT_EQ(refreshTimes[0], std::chrono::seconds(2));
    EXPECT_EQ(refreshTimes[1], std::chrono::seconds(9));
    w->cancel();
}

// The 90 s limit starts at the browser's yes at 10 s, so it ends at 100 s. Each refresh fails at
// once and the next comes 2 s later: 12, 14, ... 98 s, which is (98 - 12) / 2 + 1 = 44.
TEST_F(LinkWatcherTest, FailingRefreshesTimeOut90sAfterTheBrowserOpened) {
    engine::Promise<bool> opened;
    auto w = watcher(opened.future());
    auto result = w->run();
    result.ignore();
    loop.advance(10s);  // the browser takes 10 s to answer
    opened.setValue(true);
    loop.runUntilIdle();
    std::size_t answered = 0;
    while (!result.isReady()) {
        if (answered < pending.size()) {
            fail(answered++);
        } else {
            ASSERT_TRUE(loop.runNextTimer());
        }
    }
    EXPECT_TRUE(failsWith<AuthFailedException>(result, "desktop_link_timeout"));
    EXPECT_EQ(loop.now() - begin, std::chrono::seconds(100));
    EXPECT_EQ(w->refreshes(), 44) << "at 12 s, 14 s, ... 98 s";
}

TEST_F(LinkWatcherTest, TheOpenerSayingNoOrFailingFailsAtOnceWithoutRefresh) {
    auto no = watcher(engine::makeReadyFuture(false));
    auto r1 = no->run();
    r1.ignore();
    engine::Promise<bool> failing;
    auto broken = watcher(failing.future());
    auto r2 = broken->run();
    r2.ignore();
    failing.setException(std::runtime_error("no channel"));
    // The opener throwing directly is handled like a refused or failed opening. This watcher's
    // refresh records nothing, so the empty refreshTimes covers the first two watchers.
    auto throwing = DesktopLinkWatcher::create(
        []() -> engine::Future<bool> { throw std::runtime_error("sync"); },
        [] { return engine::makeReadyFuture(engine::ValueMap{}); });
    auto r3 = throwing->run();
    r3.ignore();
    loop.runUntilIdle();
    loop.advance(120s);
    for (const auto& r : {r1, r2, r3}) {
        EXPECT_TRUE(failsWith<AuthFailedException>(r, "desktop_browser_failed"));
    }
    EXPECT_TRUE(refreshTimes.empty());
}

TEST_F(LinkWatcherTest, CancelEndsItAndLateAnswersAreIgnored) {
    engine::Promise<bool> opened;
    auto w = watcher(opened.future());
    auto result = w->run();
    result.ignore();
    // The second run returns a future that is not ready and starts no new refresh.
    EXPECT_EQ(w->run().isReady(), false) << "a second run starts nothing";
    opened.setValue(true);
    loop.runUntilIdle();
    loop.advance(2s);
    w->cancel();
    loop.runUntilIdle();
    EXPECT_TRUE(failsWith<AuthCancelledException>(result));
    // The late answer leaves the result cancelled. No timers remain, and only the one refresh was
    // ever started.
    answer(0, {{"discordId", "1"}});
    loop.advance(100s);
    EXPECT_TRUE(failsWith<AuthCancelledException>(result));
    EXPECT_EQ(w->refreshes(), 1);
    EXPECT_EQ(loop.pendingTimers(), 0u);

    // Cancelled before the browser answered: its later yes starts nothing.
    engine::Promise<bool> late;
    auto w2 = watcher(late.future());
    auto r2 = w2->run();
    r2.ignore();
    // Cancelled before the opener answered: its later yes starts no refresh, so refreshTimes keeps
    // only the first watcher's entry.
    w2->cancel();
    late.setValue(true);
    loop.runUntilIdle();
    loop.advance(100s);
    EXPECT_TRUE(failsWith<AuthCancelledException>(r2));
    EXPECT_EQ(refreshTimes.size(), 1u);
}

}  // namespace
}  // namespace veltrakin::matchmaking
