// The application's Cloud Functions client: one client per app and region,
// whose callables go through a process-wide, replaceable transport. The
// transport installed at start carries callables over HTTPS; until then the
// default one answers "unimplemented".
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "app/firebase/firebase_core.h"
#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/channels/value.h"

namespace veltrakin::app::firebase {

struct HttpsCallableOptions {
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
    bool limitedUseAppCheckToken = false;
};

struct HttpsCallableResult {
    engine::Value data;
};

// One callable of a transport.
class HttpsCallablePlatform {
  public:
    virtual ~HttpsCallablePlatform() = default;
    virtual engine::Future<engine::Value> call(engine::Value data) = 0;
};

// The transport of the Cloud Functions client.
class FunctionsPlatform {
  public:
    virtual ~FunctionsPlatform() = default;

    // The transport of one client instance (an app and a region).
    virtual std::shared_ptr<FunctionsPlatform> delegateFor(const FirebaseApp& app,
                                                           const std::string& region) = 0;
    virtual std::shared_ptr<HttpsCallablePlatform> httpsCallable(
        const std::string& name, const HttpsCallableOptions& options) = 0;

    // The process-wide transport; replacing it affects clients not yet used.
    static std::shared_ptr<FunctionsPlatform> instance();
    static void setInstance(std::shared_ptr<FunctionsPlatform> platform);
};

class HttpsCallable {
  public:
    explicit HttpsCallable(std::shared_ptr<HttpsCallablePlatform> platform)
        : platform_(std::move(platform)) {}
    // Any JSON-like value (null included).
    engine::Future<HttpsCallableResult> call(engine::Value data = {}) const;

  private:
    std::shared_ptr<HttpsCallablePlatform> platform_;
};

class FirebaseFunctions {
  public:
    // A client of that app and region. Its transport is asked for on first use.
    FirebaseFunctions(FirebaseApp app, std::string region);

    const FirebaseApp& app() const { return app_; }
    const std::string& region() const { return region_; }
    HttpsCallable httpsCallable(const std::string& name, HttpsCallableOptions options = {});

  private:
    FirebaseApp app_;
    std::string region_;
    std::shared_ptr<FunctionsPlatform> delegate_;
};

}  // namespace veltrakin::app::firebase
