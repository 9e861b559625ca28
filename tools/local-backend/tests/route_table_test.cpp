/*
 * Checks how RouteTable picks a handler for a method and path: routes added with exact match only
 * their whole path, while routes added with named match a prefix followed by one name, which the
 * handler receives. The cases cover names, method mismatches and paths that match nothing. find
 * returns something testable as true or false that holds the handler and the name.
 */
#include "route_table.h"

#include <gtest/gtest.h>

using veltrakin::backend::RouteTable;

namespace {

// Each route answers with its own tag and the name it was given.
RouteTable::Handler tagged(const std::string& tag) {
    // The body carries the route's tag and the name it was given, so one string shows both which
    // route matched and what it passed; exact routes give an empty name, as in "token:".
    return [tag](const httplib::Request&, httplib::Response& res, const std::string& name) {
        res.set_content(tag + ":" + name, "text/plain");
    };
}

TEST(RouteTableTest, FindsRoutesByWholePathOrByPrefixAndName) {
    RouteTable routes;
    routes.exact("GET", "/p/europe-west1/discordCallback", tagged("callback"));
    routes.named("POST", "/p/europe-west1/", tagged("callable"));
    routes.named("OPTIONS", "/p/europe-west1/", tagged("preflight"));
    routes.exact("POST", "/token", tagged("token"));

    struct Case {
        const char* method;
        const char* path;
        // "" when no route matches.
        const char* answer;
    };
    // HEAD is answered by the GET route, and a POST to the callback path falls to the named POST
    // prefix.
    const Case cases[] = {
        {"GET", "/p/europe-west1/discordCallback", "callback:"},
        {"HEAD", "/p/europe-west1/discordCallback", "callback:"},
        {"POST", "/p/europe-west1/discordCallback", "callable:discordCallback"},
        {"POST", "/p/europe-west1/join_Match2", "callable:join_Match2"},
        {"OPTIONS", "/p/europe-west1/joinMatch", "preflight:joinMatch"},
        {"POST", "/token", "token:"},
        // A name is one or more ASCII letters, digits or underscores.
        {"POST", "/p/europe-west1/", ""},
        {"POST", "/p/europe-west1/join/Match", ""},
        {"POST", "/p/europe-west1/join.Match", ""},
        {"POST", "/p/europe-west1/join%20Match", ""},
        {"POST", "/p/europe-west1/caf\xc3\xa9", ""},
        // Whole paths match whole; methods must match.
        {"POST", "/token/", ""},
        {"POST", "/tokens", ""},
        {"GET", "/token", ""},
        {"PUT", "/p/europe-west1/joinMatch", ""},
        {"GET", "/p/europe-west1/joinMatch", ""},
        {"POST", "/q/europe-west1/joinMatch", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        auto match = routes.find(c.method, c.path);
        // An empty answer marks a case where find must come back empty.
        if (*c.answer == '\0') {
            EXPECT_FALSE(match);
            continue;
        }
        ASSERT_TRUE(match);
        httplib::Request req;
        httplib::Response res;
        (*match->handler)(req, res, match->name);
        EXPECT_EQ(res.body, c.answer);
    }
}

}  // namespace
