// The crew's steps in the start-up: installing the HTTPS callable client as
// the Cloud Functions transport right after Firebase is initialised, then
// the identity service, the two repositories and the matchmaking state. All
// are unguarded: a failure stops the start-up under "zone". The services
// live for the run in CrewServices.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/matchmaking/auth/auth_service.h"
#include "app/matchmaking/auth/url_opener.h"
#include "app/matchmaking/data/listing_repository.h"
#include "app/matchmaking/data/match_repository.h"
#include "app/matchmaking/http_client.h"
#include "app/matchmaking/matchmaking_state.h"
#include "app/startup/startup_steps.h"
#include "veltrakin/engine/channels/messenger.h"

namespace veltrakin::matchmaking {

struct CrewServices {
    std::shared_ptr<UrlOpener> urlOpener;
    std::shared_ptr<AuthService> auth;
    std::shared_ptr<ListingRepository> listings;
    std::shared_ptr<MatchRepository> matches;
    std::shared_ptr<MatchmakingState> state;
};

// "callable client": every Cloud Functions call from here on goes over HTTPS
// (to the local back end when FUNCTIONS_EMULATOR_HOST names it), through the
// program's one HTTP client.
app::StartupStep callableClientStep(std::shared_ptr<HttpClient> http);

// The URL opener over the start-up's messenger. The caller that composes the
// program gives the adapter.
using UrlOpenerFactory = std::function<std::shared_ptr<UrlOpener>(engine::Messenger&)>;

// "identity service", "listing repository", "match repository" and
// "matchmaking state", in that order. The state subscribes at once. The
// Google token exchange goes through `http`.
std::vector<app::StartupStep> crewServiceSteps(std::shared_ptr<CrewServices> services,
                                               UrlOpenerFactory openerFor,
                                               std::shared_ptr<HttpClient> http);

}  // namespace veltrakin::matchmaking
