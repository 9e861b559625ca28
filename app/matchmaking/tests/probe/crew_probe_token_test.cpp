// crew-probe against the local back end whose clock has run ahead of the
// player's: the ID token the program holds is still fresh by its own clock
// but expired by the back end's. A write and a callable each go again with a
// fresh token and succeed at the first press; the board's listener shows what
// both did.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/matchmaking/tests/probe/crew_probe_driver.h"
#include "backend_clients.h"
#include "backend_process.h"
#include "closing_proxy.h"
#include "qt_loop.h"
#include "temp_folder.h"

namespace {

using nlohmann::json;
using veltrakin::testing::BackendOptions;
using veltrakin::testing::BackendProcess;
using veltrakin::testing::CrewProbe;
using veltrakin::testing::lists;
namespace fs = google::firestore::v1;

// Past the token's hour of life by the back end's clock, far within it by
// the program's.
constexpr double kSkewSeconds = 65 * 60;

TEST(CrewProbeToken, AnIdTokenExpiredByTheBackEndsClockIsReplacedWithoutSigningInAgain) {
    veltrakin::testing::ensureQtApp();  // for QProcess
    BackendProcess backend(BackendOptions{.seedFile = BackendProcess::demoSeed()});
    veltrakin::testing::TempFolder home;
    CrewProbe probe(backend, home);
    ASSERT_TRUE(probe.ready());

    probe.send(R"(signInWithEmail ["ayla@demo.veltrakin.test","demo-pass-1"])");
    ASSERT_EQ(probe.outcome("signInWithEmail").value("ok", json("failed")), json(nullptr));
    ASSERT_FALSE(probe
                     .state([](const json& s) {
                         return !s["user"].is_null() && s.value("listingsLoaded", false);
                     })
                     .is_null());
    const std::string post = R"(post [{"activity":"cargo","language":"fr","headcount":3}])";
    probe.send(post);
    const json posted = probe.outcome("post");
    ASSERT_TRUE(posted["ok"].is_string()) << posted.dump();
    const std::string first = posted["ok"];
    ASSERT_FALSE(probe.state([&](const json& s) { return lists(s, first); }).is_null());

    // A write: sent again at once with a fresh token.
    backend.advanceClock(kSkewSeconds);
    probe.send("close [\"" + first + "\"]");
    const json closed = probe.outcome("close");
    EXPECT_TRUE(closed.contains("ok")) << closed.dump();
    EXPECT_FALSE(probe.state([&](const json& s) { return !lists(s, first); }).is_null())
        << "the listener shows the closed beacon gone";

    backend.advanceClock(kSkewSeconds);
    probe.send("report [\"" + first + "\"]");
    const json reported = probe.outcome("report");
    EXPECT_TRUE(reported.contains("ok")) << reported.dump();

    // A callable refused for its token never ran: it goes once more with a
    // fresh token, and the first press works.
    backend.advanceClock(kSkewSeconds);
    probe.send(post);
    const json again = probe.outcome("post");
    ASSERT_TRUE(again["ok"].is_string()) << again.dump();
    const std::string second = again["ok"];
    EXPECT_FALSE(probe.state([&](const json& s) { return lists(s, second); }).is_null())
        << "the listener shows the new beacon";
}

// The same with every token refresh lost (a proxy on the auth port closes
// each one): nothing can be written, and each press says so; nothing goes
// out as signed out.
TEST(CrewProbeToken, WithoutAFreshTokenNothingIsWrittenAndEveryPressFails) {
    veltrakin::testing::ensureQtApp();
    BackendProcess backend(BackendOptions{.seedFile = BackendProcess::demoSeed()});
    veltrakin::testing::ClosingProxy authProxy(backend.auth());
    veltrakin::testing::TempFolder home;
    CrewProbe probe(backend, home, {.auth = authProxy.address()});
    ASSERT_TRUE(probe.ready());

    probe.send(R"(signInWithEmail ["ayla@demo.veltrakin.test","demo-pass-1"])");
    ASSERT_EQ(probe.outcome("signInWithEmail").value("ok", json("failed")), json(nullptr));
    const json signedIn = probe.state(
        [](const json& s) { return !s["user"].is_null() && s.value("listingsLoaded", false); });
    ASSERT_FALSE(signedIn.is_null());
    const std::string uid = signedIn["user"]["uid"];
    const std::string post = R"(post [{"activity":"cargo","language":"fr","headcount":3}])";
    probe.send(post);
    const json posted = probe.outcome("post");
    ASSERT_TRUE(posted["ok"].is_string()) << posted.dump();
    const std::string id = posted["ok"];

    authProxy.refuse("/securetoken.googleapis.com/v1/token");
    backend.advanceClock(kSkewSeconds);
    probe.send("close [\"" + id + "\"]");
    const json closed = probe.outcome("close");
    EXPECT_EQ(closed.value("error", ""), "unauthenticated") << closed.dump();
    probe.send("report [\"" + id + "\"]");
    const json reported = probe.outcome("report");
    EXPECT_EQ(reported.value("error", ""), "unauthenticated") << reported.dump();
    probe.send(post);
    const json refused = probe.outcome("post");
    EXPECT_EQ(refused.value("error", ""), "unauthenticated") << refused.dump();
    EXPECT_GT(authProxy.refused(), 0);

    const auto beacon = veltrakin::testing::getAsOwner(backend, "listings/" + id);
    ASSERT_TRUE(beacon.has_value());
    EXPECT_EQ(veltrakin::testing::textOf(*beacon, "status"), "recruiting");
    EXPECT_FALSE(
        veltrakin::testing::getAsOwner(backend, "listings/" + id + "/reports/" + uid).has_value());
    EXPECT_EQ(veltrakin::testing::queryAsOwner(backend, "listings", "posterUid",
                                               fs::StructuredQuery::FieldFilter::EQUAL, uid)
                  .size(),
              1u);
}

}  // namespace
