#include "app/ads/ads_bootstrap.h"

namespace veltrakin::app {

engine::Future<void> AdsBootstrap::start() {
    return engine::makeReadyFuture();
}

}  // namespace veltrakin::app
