/*
 * Installs the uncaught-error route first, so any error escaping the start-up zone reaches
 * _reportError, then starts the zone.
 */
#include "app/startup/app_main.h"

#include "app/startup/report_error.h"

namespace veltrakin::app {

engine::Future<StartupOutcome> main(std::shared_ptr<StartupContext> ctx,
                                    std::vector<StartupStep> steps) {
    installReportingRoute();
    return runStartupInZone(std::move(ctx), std::move(steps));
}

}  // namespace veltrakin::app
