/*
 * Implements the lenient JSON readers. Each reader tests the value's JSON type in turn and maps it
 * to an int64, double, text or boolean. Texts go through hand-written parsers that trim white
 * space first. The integer parser accumulates in unsigned 64 bits with an overflow check before
 * every digit. The real parser checks the grammar itself, then hands the digits to std::from_chars
 * and replaces its out-of-range answer with infinity or zero.
 */
#include "app/models/lenient_json.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "app/models/trade_text.h"

namespace veltrakin::trade {
namespace {

using Json = nlohmann::json;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// 2^63: the first real above the 64-bit integers.
constexpr double kTwoTo63 = 9223372036854775808.0;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Any non-hex character gives -1, which the integer parser treats as failure; 'f' and 'F' give 15.
int hexValue(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Zero when pos is at the end or not on a digit.
std::size_t digitRun(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end - pos;
}

// The decimal exponent of the leading digit of "<int>.<frac>", without the
// exponent part; none when every digit is zero.
std::optional<long long> leadingDigitExponent(std::string_view intDigits,
                                              std::string_view fracDigits) {
    // For integer digits "00123" the first non-zero digit is at index 2, so the exponent is 5 - 2
    // - 1 = 2, matching 123 = 1.23e2.
    const std::size_t firstInt = intDigits.find_first_not_of('0');
    if (firstInt != std::string_view::npos) {
        return static_cast<long long>(intDigits.size() - firstInt) - 1;
    }
    // With an all-zero integer part, "0.004" has its first non-zero fraction digit at index 2,
    // giving -2 - 1 = -3.
    const std::size_t firstFrac = fracDigits.find_first_not_of('0');
    if (firstFrac != std::string_view::npos) {
        return -static_cast<long long>(firstFrac) - 1;
    }
    return std::nullopt;
}

}  // namespace

const Json& memberOf(const Json& object, const char* key) {
    // A function-local static gives both failure cases a reference that outlives the call.
    static const Json kNull;
    if (!object.is_object()) {
        return kNull;
    }
    auto it = object.find(key);
    return it == object.end() ? kNull : *it;
}

std::int64_t saturatingRound(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = std::round(value);
    // 2^63 is exactly representable, so any rounded value at or above it, infinity included,
    // cannot fit; -2^63 itself fits and converts to kMin, hence the strict lower test.
    if (rounded >= kTwoTo63) {
        return kMax;
    }
    if (rounded < -kTwoTo63) {
        return kMin;
    }
    return static_cast<std::int64_t>(rounded);
}

std::optional<std::int64_t> parseIntegerText(std::string_view raw) {
    const std::string text = trimWhiteSpace(raw);
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    unsigned base = 10;
    // Needs at least one character after "0x"; "0x" alone stays decimal and then fails on the 'x'.
    if (text.size() - pos > 2 && text[pos] == '0' &&
        (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    // An empty text, a lone sign or a bare prefix has no digits and is refused.
    if (pos == text.size()) {
        return std::nullopt;
    }
    // The magnitude may reach 2^63 only for a negative number.
    const std::uint64_t limit =
        negative ? static_cast<std::uint64_t>(kMax) + 1 : static_cast<std::uint64_t>(kMax);
    std::uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit =
            base == 16 ? hexValue(text[pos]) : (isDigit(text[pos]) ? text[pos] - '0' : -1);
        if (digit < 0) {
            return std::nullopt;
        }
        // Tests before multiplying that magnitude * base + digit stays within limit. For a
        // positive decimal with magnitude 922337203685477580, digit 8 gives (kMax - 8) / 10 =
        // 922337203685477579, which is smaller, so the text is refused. Digit 7 passes and yields
        // kMax.
        if (magnitude > (limit - static_cast<std::uint64_t>(digit)) / base) {
            return std::nullopt;
        }
        magnitude = magnitude * base + static_cast<std::uint64_t>(digit);
    }
    if (negative) {
        // -2^63 has no positive int64 counterpart, so that magnitude maps straight to kMin instead
        // of being negated.
        return magnitude == static_cast<std::uint64_t>(kMax) + 1
                   ? kMin
                   : -static_cast<std::int64_t>(magnitude);
    }
    return static_cast<std::int64_t>(magnitude);
}

std::optional<double> parseRealText(std::string_view raw) {
    const std::string text = trimWhiteSpace(raw);
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // from_chars later starts here, after the sign, because it takes no leading '+'; the sign is
    // applied at the end.
    const std::size_t numberStart = pos;
    const std::size_t intLen = digitRun(text, pos);
    const std::string_view intDigits = std::string_view(text).substr(pos, intLen);
    pos += intLen;
    std::string_view fracDigits;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t fracLen = digitRun(text, pos + 1);
        fracDigits = std::string_view(text).substr(pos + 1, fracLen);
        pos += 1 + fracLen;
    }
    // A lone "." or sign has digits on neither side and is refused, while ".5" and "5." pass.
    if (intDigits.empty() && fracDigits.empty()) {
        return std::nullopt;
    }
    long long exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t e = pos + 1;
        bool negativeExponent = false;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) {
            negativeExponent = text[e] == '-';
            ++e;
        }
        const std::size_t expLen = digitRun(text, e);
        if (expLen == 0) {
            return std::nullopt;
        }
        for (std::size_t i = e; i < e + expLen; ++i) {
            // Far beyond any real's exponent; more digits change nothing.
            if (exponent < 1'000'000'000) {
                exponent = exponent * 10 + (text[i] - '0');
            }
        }
        exponent = negativeExponent ? -exponent : exponent;
        pos = e + expLen;
    }
    // Any trailing character, such as the ",5" of "12,5" or the "x10" of "0x10", is refused.
    if (pos != text.size()) {
        return std::nullopt;
    }

    double value = 0;
    const char* first = text.data() + numberStart;
    const char* last = text.data() + text.size();
    // The general format takes both fixed and exponent forms, and the text was already checked, so
    // end must reach last.
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small in magnitude: which one the leading digit's
        // place tells.
        const auto lead = leadingDigitExponent(intDigits, fracDigits);
        // The leading digit's place plus the written exponent decides the direction. "1e400" gives
        // 0 + 400 > 0 and reads as infinity. "1e-400" gives -400 and reads as zero. All-zero
        // digits have no lead and read as zero.
        const bool overflow = lead && *lead + exponent > 0;
        value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    // The sign comes last, so "-1e-400" yields negative zero.
    return negative ? -value : value;
}

std::int64_t readInteger(const Json& value) {
    // nlohmann reports is_number_integer as true for unsigned values too, so the unsigned case
    // goes first; values above kMax saturate.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        return saturatingRound(value.get<double>());
    }
    if (value.is_string()) {
        // A text that is not an integer, like "12.5", reads 0 rather than being rounded.
        return parseIntegerText(value.get_ref<const std::string&>()).value_or(0);
    }
    return 0;
}

double readReal(const Json& value) {
    if (value.is_number_unsigned()) {
        return static_cast<double>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        return static_cast<double>(value.get<std::int64_t>());
    }
    if (value.is_number_float()) {
        return value.get<double>();
    }
    if (value.is_string()) {
        return parseRealText(value.get_ref<const std::string&>()).value_or(0.0);
    }
    return 0.0;
}

std::string readText(const Json& value) {
    if (value.is_null()) {
        return {};
    }
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // Numbers, booleans, arrays and objects come out through dump, so true becomes "true" and 1.5
    // becomes "1.5".
    return value.dump();
}

bool readBoolean(const Json& value) {
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number_unsigned()) {
        // Only an exact 1 counts in every branch, so 2, the text "true" and " 1" are all false.
        return value.get<std::uint64_t>() == 1;
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>() == 1;
    }
    if (value.is_number_float()) {
        return value.get<double>() == 1.0;
    }
    if (value.is_string()) {
        return value.get_ref<const std::string&>() == "1";
    }
    return false;
}

}  // namespace veltrakin::trade
