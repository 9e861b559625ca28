#include "app/matchmaking/crew_startup_steps.h"

#include <stdexcept>

#include "app/matchmaking/auth/discord_auth_service.h"
#include "app/matchmaking/data/firestore_listing_repository.h"
#include "app/matchmaking/data/functions_match_repository.h"
#include "app/matchmaking/data/install_http_functions_platform.h"
#include "app/platform/firebase/region_functions.h"
#include "app/platform/qnetwork_http_client.h"
#include "app/platform/url_launcher.h"

namespace veltrakin::matchmaking {
namespace {

ve::Future<ve::StepOutcome> next() {
    return ve::makeReadyFuture(ve::StepOutcome::next);
}

// The one HTTP client of the callables and the Google token exchange, made
// on the loop's thread at its first use and kept for the whole run.
std::shared_ptr<HttpClient> processHttpClient() {
    static const auto client = std::make_shared<ve::QNetworkHttpClient>();
    return client;
}

}  // namespace

ve::StartupStep callableClientStep() {
    return {"callable client", "", [](ve::StartupContext& ctx) {
                installHttpFunctionsPlatform(ctx.config.emulators.functions, processHttpClient());
                return next();
            }};
}

std::vector<ve::StartupStep> crewServiceSteps(std::shared_ptr<CrewServices> services) {
    return {
        {"identity service", "",
         [services](ve::StartupContext& ctx) {
             if (ctx.messenger == nullptr) {
                 throw std::logic_error("The start-up has no messenger for the URL opener.");
             }
             services->urlOpener = std::make_shared<ve::ChannelUrlOpener>(*ctx.messenger);
             services->auth =
                 buildDiscordAuthService(ctx.config, services->urlOpener, processHttpClient());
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
