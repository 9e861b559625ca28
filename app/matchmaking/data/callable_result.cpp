/*
 * Calls the named callable through the given client and waits for it. A result that is not a map
 * throws CallableResultTypeError naming the function; failures of the call itself pass on from the
 * await.
 */
#include "app/matchmaking/data/callable_result.h"

namespace veltrakin::matchmaking {

engine::Future<engine::ValueMap> callForObject(app::firebase::FirebaseFunctions* functions,
                                               std::string name, engine::Value data) {
    auto pending = functions->httpsCallable(name).call(std::move(data));
    app::firebase::HttpsCallableResult result = co_await pending;
    if (!result.data.isMap()) {
        throw CallableResultTypeError(name);
    }
    co_return result.data.asMap();
}

}  // namespace veltrakin::matchmaking
