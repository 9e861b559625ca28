#include "app/matchmaking/data/callable_result.h"

namespace veltrakin::matchmaking {

ve::Future<ve::ValueMap> callForObject(firebase::FirebaseFunctions* functions, std::string name,
                                       ve::Value data) {
    auto pending = functions->httpsCallable(name).call(std::move(data));
    firebase::HttpsCallableResult result = co_await pending;
    if (!result.data.isMap()) {
        throw CallableResultTypeError(name);
    }
    co_return result.data.asMap();
}

}  // namespace veltrakin::matchmaking
