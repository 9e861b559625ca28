// Opening an address from a view (the legal links): a refusal shows "Could
// not open the link." on the snack-bar host, and nothing ever fails.
#pragma once

#include <string>

#include "app/matchmaking/auth/url_opener.h"
#include "app/matchmaking/ui/controls/view_context.h"

namespace veltrakin::matchmaking {

engine::Future<void> openLink(const ViewContext& context, UrlOpener& opener, std::string url);

}  // namespace veltrakin::matchmaking
