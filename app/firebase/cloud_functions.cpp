/*
 * Keeps the process-wide Cloud Functions transport in one static slot and builds callables from
 * it. FunctionsPlatform::instance reads the slot and setInstance replaces it; a null argument
 * restores the default, so the slot never holds null. A FirebaseFunctions client asks the current
 * transport for its delegate on its first httpsCallable and keeps it, so a later replacement
 * doesn't reach that client. The default transport acts as its own delegate and hands out
 * callables that always fail with "unimplemented".
 */
#include "app/firebase/cloud_functions.h"

#include "app/firebase/firebase_exception.h"

namespace veltrakin::app::firebase {

namespace {

// Stands until the application installs its own transport.
class UnsetFunctionsPlatform : public FunctionsPlatform,
                               public std::enable_shared_from_this<UnsetFunctionsPlatform> {
  public:
    std::shared_ptr<FunctionsPlatform> delegateFor(const FirebaseApp&,
                                                   const std::string&) override {
        // Works because the default object is only ever created by make_shared in this file.
        return shared_from_this();
    }
    std::shared_ptr<HttpsCallablePlatform> httpsCallable(const std::string& name,
                                                         const HttpsCallableOptions&) override {
        class Unset : public HttpsCallablePlatform {
          public:
            explicit Unset(std::string name) : name_(std::move(name)) {}
            // The failure arrives through the returned future, not as an exception thrown at the
            // call site.
            engine::Future<engine::Value> call(engine::Value) override {
                return engine::makeErrorFuture<engine::Value>(FirebaseException(
                    "firebase_functions", "unimplemented",
                    "No Cloud Functions transport is installed for " + name_ + "."));
            }

          private:
            std::string name_;
        };
        return std::make_shared<Unset>(name);
    }
};

std::shared_ptr<FunctionsPlatform>& platformSlot() {
    // A function-local static, so it is set up on first use whatever the order of static
    // initialisation across files.
    static std::shared_ptr<FunctionsPlatform> platform = std::make_shared<UnsetFunctionsPlatform>();
    return platform;
}

}  // namespace

std::shared_ptr<FunctionsPlatform> FunctionsPlatform::instance() {
    return platformSlot();
}

void FunctionsPlatform::setInstance(std::shared_ptr<FunctionsPlatform> platform) {
    platformSlot() = platform ? std::move(platform) : std::make_shared<UnsetFunctionsPlatform>();
}

engine::Future<HttpsCallableResult> HttpsCallable::call(engine::Value data) const {
    // Copied into the coroutine frame so the callable stays alive across the await even if this
    // HttpsCallable is destroyed first.
    auto platform = platform_;
    engine::Value result = co_await platform->call(std::move(data));
    co_return HttpsCallableResult{std::move(result)};
}

FirebaseFunctions::FirebaseFunctions(FirebaseApp app, std::string region)
    : app_(std::move(app)), region_(std::move(region)) {}

HttpsCallable FirebaseFunctions::httpsCallable(const std::string& name,
                                               HttpsCallableOptions options) {
    // Fixed on first use; later calls reuse this delegate, and the options are passed through
    // unchanged.
    if (!delegate_) {
        delegate_ = FunctionsPlatform::instance()->delegateFor(app_, region_);
    }
    return HttpsCallable(delegate_->httpsCallable(name, options));
}

}  // namespace veltrakin::app::firebase
