#pragma once

#include <map>
#include <optional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace veltrakin::backend {

void sendJson(httplib::Response& res, int status, const nlohmann::json& body);
void sendHtml(httplib::Response& res, int status, const std::string& html);
void redirect(httplib::Response& res, const std::string& location);
std::string urlEncode(const std::string& text);
std::string urlDecode(const std::string& text);
// application/x-www-form-urlencoded; the last value of a repeated key wins.
std::map<std::string, std::string> parseForm(const std::string& body);
std::string htmlEscape(const std::string& text);
// The token of "Authorization: Bearer <token>"; empty text when absent.
std::optional<std::string> bearerToken(const httplib::Request& req);
// `base` followed by "?" or "&" and the parameters, form-encoded.
std::string withQuery(const std::string& base,
                      const std::vector<std::pair<std::string, std::string>>& params);
// A whole page in the simulated services' plain style.
std::string page(const std::string& title, const std::string& body);

}  // namespace veltrakin::backend
