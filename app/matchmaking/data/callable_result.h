// The result of a matchmaking callable, which must be a JSON object.
#pragma once

#include <stdexcept>
#include <string>

#include "app/platform/firebase/cloud_functions.h"
#include "ve/async/future.h"

namespace veltrakin::matchmaking {

// The callable's result is not an object.
class CallableResultTypeError : public std::runtime_error {
  public:
    explicit CallableResultTypeError(const std::string& name)
        : std::runtime_error(name + ": the result is not an object") {}
};

// Calls the function of the client with its default options and gives the
// result object.
ve::Future<ve::ValueMap> callForObject(firebase::FirebaseFunctions* functions, std::string name,
                                       ve::Value data);

}  // namespace veltrakin::matchmaking
