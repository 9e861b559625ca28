/*
 * Turns the age of a time stamp into localised text and tells how long that text stays unchanged.
 * Every relativeFromNow form reduces to an age in milliseconds for ageText, which picks a unit by
 * truncating division and puts the number between a per-language prefix and suffix through
 * withNumber. The loop-clock form reads now from the current scheduler. The millisecond form and
 * ageTextLastsFor subtract with an overflow check, so stamps far from now still give a result.
 * ageTextLastsFor repeats ageText's boundaries, so the two must change together.
 */
#include "app/util/format.h"

#include <cstdint>
#include <limits>

#include "app/l10n/texts.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::app {
namespace {

// Prefix and suffix each hold one text per language, chosen by pickText; English leaves the prefix
// empty, so 5 minutes read "5 min ago" while German reads "vor 5 Min.".
std::string withNumber(const L& l, std::int64_t n, const Texts4& before, const Texts4& after) {
    return pickText(l, before) + std::to_string(n) + pickText(l, after);
}

// Integer division truncates toward zero, as the boundaries expect; a stamp
// in the future is just now.
std::string ageText(const L& l, std::chrono::milliseconds age) {
    // A negative age gives negative seconds, so it always falls under 45 and reads just now; 44
    // 900 ms gives 44 s, just now, and 45 000 ms gives 45 s.
    const std::int64_t seconds = age.count() / 1000;
    if (seconds < 45) {
        return pickText(l, {"just now", "gerade eben", "à l'instant", "ahora mismo"});
    }
    // Minutes come from the milliseconds, so ages from 45 s to 59 s give 0 here, hence "0 min
    // ago".
    const std::int64_t minutes = age.count() / 60'000;
    if (minutes < 60) {
        return withNumber(l, minutes, {"", "vor ", "il y a ", "hace "},
                          {" min ago", " Min.", " min", " min"});
    }
    // 60 min is 3 600 000 ms and gives 1 h; 23 h 59 min still gives 23.
    const std::int64_t hours = age.count() / 3'600'000;
    if (hours < 24) {
        return withNumber(l, hours, {"", "vor ", "il y a ", "hace "},
                          {" h ago", " Std.", " h", " h"});
    }
    // Days have no upper bound: 400 days read "400 d ago".
    const std::int64_t days = age.count() / 86'400'000;
    return withNumber(l, days, {"", "vor ", "il y a ", "hace "}, {" d ago", " Tg.", " j", " d"});
}

}  // namespace

std::string relativeFromNow(const L& l, std::chrono::system_clock::time_point timestamp) {
    // The tests set the current scheduler to a manual one, so this form follows their clock.
    return relativeFromNow(l, timestamp, engine::Scheduler::current().now());
}

std::string relativeFromNow(const L& l, std::chrono::system_clock::time_point timestamp,
                            std::chrono::system_clock::time_point now) {
    // duration_cast truncates toward zero, so an age under a millisecond counts as 0 ms.
    return ageText(l, std::chrono::duration_cast<std::chrono::milliseconds>(now - timestamp));
}

std::string relativeFromNow(const L& l, std::chrono::sys_time<std::chrono::milliseconds> timestamp,
                            std::chrono::system_clock::time_point now) {
    // now is floored to whole milliseconds so it sits on the stamp's grid; floor rounds down even
    // before the epoch, where truncation would round up.
    const std::int64_t nowMillis =
        std::chrono::floor<std::chrono::milliseconds>(now).time_since_epoch().count();
    const std::int64_t stampMillis = timestamp.time_since_epoch().count();
    std::int64_t age = 0;
    // Two int64 counts can differ by more than int64 holds; the age then saturates: a negative
    // stamp means now is far after it, so the maximum (days), else the minimum (just now).
    if (__builtin_sub_overflow(nowMillis, stampMillis, &age)) {
        age = stampMillis < 0 ? std::numeric_limits<std::int64_t>::max()
                              : std::numeric_limits<std::int64_t>::min();
    }
    return ageText(l, std::chrono::milliseconds(age));
}

std::chrono::microseconds ageTextLastsFor(
    std::chrono::sys_time<std::chrono::milliseconds> timestamp,
    std::chrono::system_clock::time_point now) {
    constexpr std::int64_t kDay = 86'400'000;
    constexpr std::int64_t kJustNow = 45'000;
    const auto nowMillis = std::chrono::floor<std::chrono::milliseconds>(now);
    std::int64_t age = 0;
    if (__builtin_sub_overflow(nowMillis.time_since_epoch().count(),
                               timestamp.time_since_epoch().count(), &age)) {
        // When the age does not fit, the wait is the one-day cap.
        return std::chrono::milliseconds(kDay);
    }
    // In milliseconds throughout, as the millisecond form of relativeFromNow
    // reads the age.
    std::int64_t remaining = kDay;
    // Under 45 s the text changes when the age reaches 45 s: age 0 gives 45 s, 44 900 ms gives 100
    // ms, -3 h gives 3 h 45 s. Stamps more than a day minus 45 s ahead keep the one-day cap.
    if (age < kJustNow) {
        if (age > kJustNow - kDay) {
            remaining = kJustNow - age;
        }
    } else {
        // Otherwise the text changes at the age's next multiple of its unit: minutes below an
        // hour, hours below a day, else days. 14 min 12 s is 852 000 ms; 852 000 % 60 000 is 12
        // 000, so 48 s remain. At 45 s, 15 s remain until 1 min.
        std::int64_t unit = 60'000;
        if (age >= 3'600'000) {
            unit = age < kDay ? 3'600'000 : kDay;
        }
        remaining = unit - age % unit;
    }
    // The age was measured from the floored now, so the part of now below a millisecond comes off;
    // with now 250 µs past, 45 s becomes 44 999 750 µs. remaining is at least 1 ms, so the result
    // stays above zero.
    return std::chrono::milliseconds(remaining) -
           std::chrono::duration_cast<std::chrono::microseconds>(now - nowMillis);
}

}  // namespace veltrakin::app
