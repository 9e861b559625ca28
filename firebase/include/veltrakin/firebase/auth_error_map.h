// The Identity Toolkit and Secure Token services answer failures with a
// message such as "EMAIL_EXISTS" or "WEAK_PASSWORD : Password should be …";
// the client reports them with the codes applications know.
#pragma once

#include <string>

namespace veltrakin::firebase {

// The code for a service message (its detail after " : " is ignored).
// Messages outside the known table become their lower-case, dash-separated form.
std::string authCodeForServiceMessage(const std::string& message);

inline constexpr const char* kNetworkRequestFailed = "network-request-failed";

}  // namespace veltrakin::firebase
