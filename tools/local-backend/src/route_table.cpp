/*
 * Keeps routes in insertion order and matches a request in two passes over them: first exact
 * routes by whole-path equality, then named routes by their prefix followed by a name.
 */
#include "route_table.h"

#include <algorithm>

namespace veltrakin::backend {

namespace {

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

void RouteTable::exact(const std::string& method, std::string path, Handler handler) {
    routes_.push_back({method, std::move(path), false, std::move(handler)});
}

void RouteTable::named(const std::string& method, std::string prefix, Handler handler) {
    routes_.push_back({method, std::move(prefix), true, std::move(handler)});
}

std::optional<RouteTable::Match> RouteTable::find(const std::string& method,
                                                  const std::string& path) const {
    const std::string& wanted = method == "HEAD" ? std::string("GET") : method;
    for (const auto& r : routes_) {
        if (!r.named && r.method == wanted && r.path == path) {
            return Match{&r.handler, {}};
        }
    }
    // Requiring the path to be longer than the prefix makes the name non-empty. With prefix "/x/",
    // the path "/x/" matches nothing and "/x/ab" gives the name "ab". A "-" or "/" after the
    // prefix fails isNameChar.
    for (const auto& r : routes_) {
        if (r.named && r.method == wanted && path.size() > r.path.size() &&
            path.compare(0, r.path.size(), r.path) == 0 &&
            std::all_of(path.begin() + static_cast<std::ptrdiff_t>(r.path.size()), path.end(),
                        isNameChar)) {
            return Match{&r.handler, path.substr(r.path.size())};
        }
    }
    return std::nullopt;
}

}  // namespace veltrakin::backend
