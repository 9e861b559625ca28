// Texts that depend on a count: the singular for 1 and for every count the
// language's plural rules put in the category "one", the plural otherwise.
#pragma once

#include <cstdint>
#include <string>

namespace veltrakin::app {

// True when the count takes the singular text in the locale ("de", "en",
// "es", "fr"); the classification comes from ICU's CLDR plural rules.
bool takesSingular(std::int64_t count, const std::string& localeName);

const std::string& choosePlural(std::int64_t count, const std::string& localeName,
                                const std::string& singular, const std::string& plural);

// A count and its words: the count's own digits, then the singular's words
// when the count takes the singular, else the plural's. So a singular text
// written "1 …" never stands for another count of the category "one" (French
// 0 reads "0 place", not "1 place").
std::string countText(std::int64_t count, const std::string& localeName,
                      const std::string& singularWords, const std::string& pluralWords);

}  // namespace veltrakin::app
