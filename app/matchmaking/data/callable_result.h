// The result of a matchmaking callable, which must be a JSON object.
#pragma once

#include <stdexcept>
#include <string>

#include "app/firebase/cloud_functions.h"
#include "veltrakin/engine/async/future.h"

namespace veltrakin::matchmaking {

// The callable's result is not an object.
class CallableResultTypeError : public std::runtime_error {
  public:
    explicit CallableResultTypeError(const std::string& name)
        : std::runtime_error(name + ": the result is not an object") {}
};

// Calls the function of the client with its default options and gives the
// result object.
engine::Future<engine::ValueMap> callForObject(app::firebase::FirebaseFunctions* functions,
                                               std::string name, engine::Value data);

}  // namespace veltrakin::matchmaking
