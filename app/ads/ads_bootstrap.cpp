#include "app/ads/ads_bootstrap.h"

namespace ve {

Future<void> AdsBootstrap::start() {
    return makeReadyFuture();
}

}  // namespace ve
