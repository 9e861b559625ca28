#include "app/matchmaking/crew_startup_steps.h"

#include <stdexcept>

#include "app/matchmaking/auth/discord_auth_service.h"
#include "app/matchmaking/data/firestore_listing_repository.h"
#include "app/matchmaking/data/functions_match_repository.h"
#include "app/matchmaking/data/install_http_functions_platform.h"
#include "app/platform/firebase/region_functions.h"

namespace veltrakin::matchmaking {
namespace {

ve::Future<ve::StepOutcome> next() {
    return ve::makeReadyFuture(ve::StepOutcome::next);
}

}  // namespace

ve::StartupStep callableClientStep(std::shared_ptr<HttpClient> http) {
    return {"callable client", "", [http](ve::StartupContext& ctx) {
                installHttpFunctionsPlatform(ctx.config.emulators.functions, http);
                return next();
            }};
}

std::vector<ve::StartupStep> crewServiceSteps(std::shared_ptr<CrewServices> services,
                                              UrlOpenerFactory openerFor,
                                              std::shared_ptr<HttpClient> http) {
    return {
        {"identity service", "",
         [services, openerFor, http](ve::StartupContext& ctx) {
             if (ctx.messenger == nullptr) {
                 throw std::logic_error("The start-up has no messenger for the URL opener.");
             }
             services->urlOpener = openerFor(*ctx.messenger);
             services->auth = buildDiscordAuthService(ctx.config, services->urlOpener, http);
             return next();
         }},
        {"listing repository", "",
         [services](ve::StartupContext&) {
             services->listings = std::make_shared<FirestoreListingRepository>(
                 firebase::FirebaseFirestore::instance(), firebase::regionFunctions(),
                 firebase::FirebaseAuth::instance());
             return next();
         }},
        {"match repository", "",
         [services](ve::StartupContext&) {
             services->matches = std::make_shared<FunctionsMatchRepository>(
                 firebase::FirebaseFirestore::instance(), firebase::regionFunctions());
             return next();
         }},
        {"matchmaking state", "",
         [services](ve::StartupContext&) {
             services->state = std::make_shared<MatchmakingState>(services->auth, services->matches,
                                                                  services->listings);
             return next();
         }},
    };
}

}  // namespace veltrakin::matchmaking
