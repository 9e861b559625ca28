// Form queries as OAuth wants them (application/x-www-form-urlencoded): a
// blank becomes "+", letters, digits and "-._~" stay, every other byte of
// the UTF-8 text is percent-encoded.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltrakin::matchmaking {

using FormFields = std::vector<std::pair<std::string, std::string>>;

std::string formEncodeComponent(std::string_view text);
// "k1=v1&k2=v2" in the given order.
std::string formEncode(const FormFields& fields);

// The fields of a query ("a=1&b=x+y%21"), in order; none when a percent
// sequence is malformed or a decoded text is not UTF-8.
std::optional<FormFields> formDecode(std::string_view query);

// The first value of the key, or none.
std::optional<std::string> formValue(const FormFields& fields, std::string_view key);

}  // namespace veltrakin::matchmaking
