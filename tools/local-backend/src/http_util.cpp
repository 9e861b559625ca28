/*
 * Helpers the simulated services' HTTP handlers share: reply writers that set status, headers and
 * body on an httplib::Response, form-style URL encoding and decoding with a form-body parser built
 * on the decoder, HTML escaping with a page wrapper, and reading a bearer token. They are free
 * functions with no shared state.
 */
#include "http_util.h"

#include "json_text.h"

namespace veltrakin::backend {

// Every JSON reply is marked no-store so no client or proxy reuses an answer.
void sendJson(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(jsonText(body), "application/json; charset=utf-8");
}

void sendHtml(httplib::Response& res, int status, const std::string& html) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    // Blocks scripts, images and every other source, allows only the inline style block that
    // page() writes, lets forms post only to this origin, and forbids framing.
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; "
                   "frame-ancestors 'none'");
    res.set_content(html, "text/html; charset=utf-8");
}

void redirect(httplib::Response& res, const std::string& location) {
    // The Location is sent as given, so its query must already be encoded, as withQuery does.
    res.status = 302;
    res.set_header("Location", location);
    res.set_header("Cache-Control", "no-store");
}

std::string urlEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // Unreserved characters pass through, space becomes '+', and any other byte becomes %XX in
        // upper-case hex: '/' (0x2F) gives high nibble 2 and low nibble 15, so "%2F".
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string urlDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // '+' reads as space, the inverse of urlEncode. A '%' is decoded only when two hex digits
        // follow it, so "%41" becomes "A" while "100%" and "%zz" come back unchanged.
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::map<std::string, std::string> parseForm(const std::string& body) {
    std::map<std::string, std::string> out;
    std::size_t start = 0;
    // Pairs are split at '&' before decoding, so an encoded %26 stays inside its value. Empty
    // pairs ("a=1&&b=2", or a trailing '&') are skipped.
    while (start < body.size()) {
        auto end = body.find('&', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        std::string pair = body.substr(start, end - start);
        auto eq = pair.find('=');
        if (!pair.empty()) {
            // With no '=' in the pair, eq is npos and substr takes the whole pair as the key,
            // which maps to empty text.
            out[urlDecode(pair.substr(0, eq))] =
                eq == std::string::npos ? "" : urlDecode(pair.substr(eq + 1));
        }
        start = end + 1;
    }
    return out;
}

std::string htmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::optional<std::string> bearerToken(const httplib::Request& req) {
    // No header gives nullopt. A header without the "Bearer " prefix gives empty text, so callers
    // can tell an absent header from a malformed one. The prefix is compared without regard to
    // case, so "bearer abc" is accepted.
    if (!req.has_header("Authorization")) {
        return std::nullopt;
    }
    std::string value = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (value.size() < prefix.size() || !std::equal(prefix.begin(), prefix.end(), value.begin(),
                                                    [](unsigned char a, unsigned char b) {
                                                        return std::tolower(a) == std::tolower(b);
                                                    })) {
        return std::string();
    }
    return value.substr(prefix.size());
}

std::string withQuery(const std::string& base,
                      const std::vector<std::pair<std::string, std::string>>& params) {
    std::string out = base;
    // Uses '&' when base already has a query: withQuery("/cb?x=1", {{"code","a b"}}) gives
    // "/cb?x=1&code=a+b".
    char sep = base.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [k, v] : params) {
        out += sep;
        out += urlEncode(k) + "=" + urlEncode(v);
        sep = '&';
    }
    return out;
}

// Only the title is escaped. The body goes in as markup, so any user text in it must already have
// passed through htmlEscape.
std::string page(const std::string& title, const std::string& body) {
    return "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           htmlEscape(title) +
           "</title><style>body{font-family:system-ui,sans-serif;background:#f4f5f7;"
           "color:#1d2129;display:flex;justify-content:center;padding:48px 16px}"
           "main{background:#fff;border-radius:8px;padding:24px 28px;max-width:420px;"
           "box-shadow:0 1px 4px #0002}button{font-size:15px;padding:8px 18px;margin-right:8px}"
           "input{font-size:15px;padding:6px;width:100%;box-sizing:border-box;margin:4px 0 14px}"
           "</style></head><body><main>" +
           body + "</main></body></html>";
}

}  // namespace veltrakin::backend
