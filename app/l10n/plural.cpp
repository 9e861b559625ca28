/*
 * Decides whether a count takes the singular text for a locale and builds count texts from that
 * choice. For any count other than 1 it asks ICU's plural rules. rulesFor loads each locale's
 * rules once and keeps them in a function-local cache for the program's life. takesSingular reads
 * from that cache, choosePlural returns a reference to one of its own two arguments, and countText
 * puts the count's digits in front of the chosen words.
 */
#include "app/l10n/plural.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace veltrakin::app {
namespace {

const icu::PluralRules& rulesFor(const std::string& localeName) {
    // Entries are never erased, and std::map does not move its nodes, so the reference returned
    // below stays valid after later insertions.
    static std::map<std::string, std::unique_ptr<icu::PluralRules>> cache;
    auto it = cache.find(localeName);
    if (it == cache.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> rules(
            icu::PluralRules::forLocale(icu::Locale(localeName.c_str()), status));
        // A failed lookup throws and caches nothing, so the next call for that locale asks ICU
        // again.
        if (U_FAILURE(status) || !rules) {
            throw std::runtime_error("no plural rules for locale " + localeName + ": " +
                                     u_errorName(status));
        }
        it = cache.emplace(localeName, std::move(rules)).first;
    }
    return *it->second;
}

}  // namespace

bool takesSingular(std::int64_t count, const std::string& localeName) {
    // 1 never reaches ICU, so it takes the singular even for a locale whose rules cannot be
    // loaded.
    if (count == 1) {
        return true;
    }
    // select() takes an int32 or a double; a double holds every count a view shows.
    const icu::UnicodeString category = rulesFor(localeName).select(static_cast<double>(count));
    // Only the category "one" counts as singular: French 0 is in "one", English 0 is not.
    return category == icu::UnicodeString(u"one");
}

const std::string& choosePlural(std::int64_t count, const std::string& localeName,
                                const std::string& singular, const std::string& plural) {
    // The result refers to one of the caller's arguments, which must outlive its use.
    return takesSingular(count, localeName) ? singular : plural;
}

std::string countText(std::int64_t count, const std::string& localeName,
                      const std::string& singularWords, const std::string& pluralWords) {
    return std::to_string(count) + choosePlural(count, localeName, singularWords, pluralWords);
}

}  // namespace veltrakin::app
