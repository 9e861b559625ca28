#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>

namespace veltrakin::backend {

// The REST routes of one port, found by plain comparison of the path: either
// the whole path, or a prefix followed by a name of ASCII letters, digits and
// underscores. HEAD is served by the GET route.
class RouteTable {
  public:
    // `name` is the part after the prefix of a named route; empty otherwise.
    using Handler =
        std::function<void(const httplib::Request&, httplib::Response&, const std::string& name)>;

    void exact(const std::string& method, std::string path, Handler handler);
    void named(const std::string& method, std::string prefix, Handler handler);

    struct Match {
        const Handler* handler;
        std::string name;
    };
    // Exact routes win over named ones; the first route added wins among equals.
    std::optional<Match> find(const std::string& method, const std::string& path) const;

  private:
    struct Route {
        std::string method;
        std::string path;
        bool named;
        Handler handler;
    };
    std::vector<Route> routes_;
};

}  // namespace veltrakin::backend
