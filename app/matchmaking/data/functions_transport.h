// What a Cloud Functions client hands its transport: one callable by name,
// with the client's options and the data. The client asks the process-wide
// transport for the transport of each client instance (its project and
// region) once, then calls through that.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/channels/value.h"

namespace veltrakin::matchmaking {

struct CallableOptions {
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
    bool limitedUseAppCheckToken = false;
};

class FunctionsTransport {
  public:
    virtual ~FunctionsTransport() = default;

    // The transport of one client instance.
    virtual std::shared_ptr<FunctionsTransport> delegateFor(const std::string& projectId,
                                                            const std::string& region) = 0;
    // Calls the function; completes with its result or fails with a
    // CallableException (or another error the transport cannot map).
    virtual engine::Future<engine::Value> call(const std::string& name,
                                               const CallableOptions& options,
                                               engine::Value data) = 0;
};

}  // namespace veltrakin::matchmaking
