/*
 * Test hooks under "/emulator/v1/projects/<project>": they list the mail codes the accounts have
 * produced, read or advance the back end's clock, and mark voice-channel presence. Advancing the
 * clock runs the crew's upkeep at once and reports how many writes it made, so expiries fall due
 * as soon as the call returns.
 */
#include "http_util.h"
#include "routes.h"

namespace veltrakin::backend {

void addHookRoutes(RouteTable& routes, Backend& backend) {
    const std::string prefix = "/emulator/v1/projects/" + backend.options.project;
    // Codes the back end "sent" by mail, as the official emulator lists them.
    routes.exact("GET", prefix + "/oobCodes",
                 [&backend](const httplib::Request&, httplib::Response& res, const std::string&) {
                     nlohmann::json codes = nlohmann::json::array();
                     for (const auto& c : backend.accounts->oobCodes()) {
                         codes.push_back({{"email", c.email},
                                          {"requestType", c.requestType},
                                          {"oobCode", c.code},
                                          {"oobLink", c.link}});
                     }
                     sendJson(res, 200, {{"oobCodes", codes}});
                 });
    // Moves the back end's clock forward, then runs its upkeep (expiry) at once.
    routes.exact(
        "POST", prefix + "/clock:advance",
        [&backend](const httplib::Request& req, httplib::Response& res, const std::string&) {
            auto body = nlohmann::json::parse(req.body, nullptr, false);
            // When the body is not an object, body.end() is used as the "not found" mark, and the
            // check below then refuses it.
            auto seconds = body.is_object() ? body.find("seconds") : body.end();
            // Checked as a real before converting: 1e300 must not wrap around.
            constexpr double kMaxSeconds = static_cast<double>(Clock::kMaxOffset) / 1e6;
            // The range check is written as a negated "within" test, so any value outside [0,
            // kMaxSeconds] fails. Clock::advance may still refuse when the total offset would pass
            // the cap. For example, 1.5 becomes 1500000 microseconds; parts smaller than a
            // microsecond are cut off.
            if (seconds == body.end() || !seconds->is_number() ||
                !(seconds->get<double>() >= 0 && seconds->get<double>() <= kMaxSeconds) ||
                !backend.clock.advance(static_cast<Micros>(seconds->get<double>() * 1e6))) {
                sendJson(res, 400,
                         {{"error",
                           "\"seconds\" must be a number of seconds, not negative, and the "
                           "clock may move at most 1e9 seconds in all"}});
                return;
            }
            // Upkeep runs after the move, so anything due by the new time is applied before the
            // reply.
            int writes = backend.crew->upkeep();
            sendJson(res, 200, {{"nowMillis", backend.clock.nowMillis()}, {"writes", writes}});
        });
    routes.exact("GET", prefix + "/clock",
                 [&backend](const httplib::Request&, httplib::Response& res, const std::string&) {
                     sendJson(res, 200, {{"nowMillis", backend.clock.nowMillis()}});
                 });
    // Marks a player present in or absent from a voice channel.
    routes.exact(
        "POST", prefix + "/voicePresence",
        [&backend](const httplib::Request& req, httplib::Response& res, const std::string&) {
            auto body = nlohmann::json::parse(req.body, nullptr, false);
            // Each field is checked only after the body is known to be an object; a missing key
            // reads as null, which fails the type test.
            if (!body.is_object() || !body["channelId"].is_string() || !body["uid"].is_string() ||
                !body["present"].is_boolean()) {
                sendJson(res, 400, {{"error", "needs \"channelId\", \"uid\" and \"present\""}});
                return;
            }
            backend.links->setPresent(body["channelId"], body["uid"], body["present"].get<bool>());
            sendJson(res, 200, nlohmann::json::object());
        });
}

}  // namespace veltrakin::backend
