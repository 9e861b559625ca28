#include "app/util/format.h"

#include "app/l10n/texts.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::app {
namespace {

std::string withNumber(const L& l, std::int64_t n, const Texts4& before, const Texts4& after) {
    return pickText(l, before) + std::to_string(n) + pickText(l, after);
}

}  // namespace

std::string relativeFromNow(const L& l, std::chrono::system_clock::time_point timestamp) {
    return relativeFromNow(l, timestamp, engine::Scheduler::current().now());
}

std::string relativeFromNow(const L& l, std::chrono::system_clock::time_point timestamp,
                            std::chrono::system_clock::time_point now) {
    using std::chrono::duration_cast;
    using std::chrono::microseconds;
    // Integer division truncates toward zero, as the boundaries expect.
    const std::int64_t age = duration_cast<microseconds>(now - timestamp).count();
    const std::int64_t seconds = age / 1'000'000;
    if (seconds < 45) {
        return pickText(l, {"just now", "gerade eben", "à l'instant", "ahora mismo"});
    }
    const std::int64_t minutes = age / 60'000'000;
    if (minutes < 60) {
        return withNumber(l, minutes, {"", "vor ", "il y a ", "hace "},
                          {" min ago", " Min.", " min", " min"});
    }
    const std::int64_t hours = age / 3'600'000'000;
    if (hours < 24) {
        return withNumber(l, hours, {"", "vor ", "il y a ", "hace "},
                          {" h ago", " Std.", " h", " h"});
    }
    const std::int64_t days = age / 86'400'000'000;
    return withNumber(l, days, {"", "vor ", "il y a ", "hace "}, {" d ago", " Tg.", " j", " d"});
}

std::chrono::microseconds ageTextLastsFor(std::chrono::system_clock::time_point timestamp,
                                          std::chrono::system_clock::time_point now) {
    using std::chrono::duration_cast;
    using std::chrono::microseconds;
    const std::int64_t age = duration_cast<microseconds>(now - timestamp).count();
    // The age at which the text changes next: the end of "just now", else
    // the next multiple of the unit the text counts in.
    std::int64_t next = 45'000'000;
    if (age >= next) {
        std::int64_t unit = 60'000'000;
        if (age >= 3'600'000'000) {
            unit = age < 86'400'000'000 ? 3'600'000'000 : 86'400'000'000;
        }
        next = (age / unit + 1) * unit;
    }
    return microseconds(next - age);
}

}  // namespace veltrakin::app
