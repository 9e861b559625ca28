/*
 * Builds the crew's start-up steps as named closures that hold shared pointers, so the services
 * they create outlive the calls that make the steps. The callable-client step installs the HTTP
 * functions platform. The service steps fill one shared CrewServices, and their order matters. The
 * identity service needs the URL opener made from the start-up's messenger. The matchmaking state
 * takes the auth service and both repositories that the earlier steps stored. Each step finishes
 * with a ready "next" outcome, so no step waits on anything before the start-up moves on.
 */
#include "app/matchmaking/crew_startup_steps.h"

#include <stdexcept>

#include "app/firebase/region_functions.h"
#include "app/matchmaking/auth/discord_auth_service.h"
#include "app/matchmaking/data/firestore_listing_repository.h"
#include "app/matchmaking/data/functions_match_repository.h"
#include "app/matchmaking/data/install_http_functions_platform.h"

namespace veltrakin::matchmaking {
namespace {

// A ready future holding StepOutcome::next. Every step here does its work synchronously and then
// lets the start-up go on to the following step.
engine::Future<app::StepOutcome> next() {
    return engine::makeReadyFuture(app::StepOutcome::next);
}

}  // namespace

// The closure copies the shared HTTP client pointer, so the client stays alive as long as the step
// does. The functions emulator setting in the config decides which host the callables go to.
app::StartupStep callableClientStep(std::shared_ptr<HttpClient> http) {
    return {"callable client", "", [http](app::StartupContext& ctx) {
                installHttpFunctionsPlatform(ctx.config.emulators.functions, http);
                return next();
            }};
}

std::vector<app::StartupStep> crewServiceSteps(std::shared_ptr<CrewServices> services,
                                               UrlOpenerFactory openerFor,
                                               std::shared_ptr<HttpClient> http) {
    return {
        {"identity service", "",
         [services, openerFor, http](app::StartupContext& ctx) {
             // The opener factory needs a messenger. A start-up without one is treated as a logic
             // error and stops here, instead of building an auth service that has no opener.
             if (ctx.messenger == nullptr) {
                 throw std::logic_error("The start-up has no messenger for the URL opener.");
             }
             // The opener is stored before the auth service is built, because
             // buildDiscordAuthService is handed this same opener from services.
             services->urlOpener = openerFor(*ctx.messenger);
             services->auth = buildDiscordAuthService(ctx.config, services->urlOpener, http);
             return next();
         }},
        {"listing repository", "",
         [services](app::StartupContext&) {
             services->listings = std::make_shared<FirestoreListingRepository>(
                 app::firebase::FirebaseFirestore::instance(), app::firebase::regionFunctions(),
                 app::firebase::FirebaseAuth::instance());
             return next();
         }},
        {"match repository", "",
         [services](app::StartupContext&) {
             services->matches = std::make_shared<FunctionsMatchRepository>(
                 app::firebase::FirebaseFirestore::instance(), app::firebase::regionFunctions(),
                 app::firebase::FirebaseAuth::instance());
             return next();
         }},
        {"matchmaking state", "",
         [services](app::StartupContext&) {
             // Reads the auth, matches and listings pointers that the three steps before it set.
             // If this step ran earlier, it would receive empty pointers.
             services->state = std::make_shared<MatchmakingState>(services->auth, services->matches,
                                                                  services->listings);
             return next();
         }},
    };
}

}  // namespace veltrakin::matchmaking
