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

}  // namespace veltrakin::app
