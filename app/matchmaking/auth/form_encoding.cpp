/*
 * Encodes and decodes form queries with Qt's percent encoding: formEncode joins encoded pairs with
 * "&" and "=", formDecode splits on them and decodes each side strictly, refusing the whole query
 * on any bad part, and formValue looks a key up in the decoded order.
 */
#include "app/matchmaking/auth/form_encoding.h"

#include <QByteArray>
#include <QUtf8StringView>

namespace veltrakin::matchmaking {
namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Qt's decoder keeps a malformed "%" sequence as it stands; a form with one
// is refused instead.
bool wellFormedPercents(std::string_view part) {
    // Each "%" must be followed by two hex digits, and the search resumes past those three
    // characters, so "a%2" fails on length and "%zz" fails on the digits.
    for (std::size_t i = part.find('%'); i != std::string_view::npos; i = part.find('%', i + 3)) {
        if (i + 2 >= part.size() || !isHexDigit(part[i + 1]) || !isHexDigit(part[i + 2])) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> decodeComponent(std::string_view part) {
    if (!wellFormedPercents(part)) {
        return std::nullopt;
    }
    QByteArray bytes(part.data(), static_cast<qsizetype>(part.size()));
    // "+" becomes a blank before percent decoding, so "x+y%2B" decodes to "x y+", keeping an
    // encoded plus as a plus.
    bytes.replace('+', ' ');
    const QByteArray decoded = QByteArray::fromPercentEncoding(bytes);
    // Percent sequences can produce any bytes; a result that is not valid UTF-8 is refused rather
    // than passed on.
    if (!QUtf8StringView(decoded).isValidUtf8()) {
        return std::nullopt;
    }
    return decoded.toStdString();
}

}  // namespace

std::string formEncodeComponent(std::string_view text) {
    // Letters, digits and "-._~" stay; the blank is kept for its "+".
    QByteArray encoded = QByteArray(text.data(), static_cast<qsizetype>(text.size()))
                             .toPercentEncoding(QByteArrayLiteral(" "));
    // Qt leaves the blank unencoded and it then becomes "+", so "a b&c" encodes to "a+b%26c".
    encoded.replace(' ', '+');
    return encoded.toStdString();
}

std::string formEncode(const FormFields& fields) {
    std::string out;
    for (const auto& [key, value] : fields) {
        if (!out.empty()) {
            out += '&';
        }
        out += formEncodeComponent(key);
        out += '=';
        out += formEncodeComponent(value);
    }
    return out;
}

std::optional<FormFields> formDecode(std::string_view query) {
    FormFields fields;
    std::size_t pos = 0;
    // The loop runs once more with pos equal to the size so the last piece is read; empty pieces
    // from "&&", a trailing "&" or an empty query are skipped, and an empty query gives no fields.
    while (pos <= query.size()) {
        std::size_t amp = query.find('&', pos);
        if (amp == std::string_view::npos) {
            amp = query.size();
        }
        std::string_view pair = query.substr(pos, amp - pos);
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            auto key = decodeComponent(pair.substr(0, eq));
            // A piece without "=" yields its key with an empty value, so "flag&a=1" gives ("flag",
            // "") then ("a", "1").
            auto value = eq == std::string_view::npos ? std::optional<std::string>("")
                                                      : decodeComponent(pair.substr(eq + 1));
            if (!key || !value) {
                return std::nullopt;
            }
            fields.emplace_back(std::move(*key), std::move(*value));
        }
        pos = amp + 1;
    }
    return fields;
}

std::optional<std::string> formValue(const FormFields& fields, std::string_view key) {
    for (const auto& [k, v] : fields) {
        if (k == key) {
            return v;
        }
    }
    return std::nullopt;
}

}  // namespace veltrakin::matchmaking
