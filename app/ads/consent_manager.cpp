#include "app/ads/consent_manager.h"

#include <iostream>
#include <stdexcept>

namespace veltrakin::app {
namespace {

class NoConsentService : public ConsentForms {
  public:
    engine::Future<std::optional<std::string>> showPrivacyOptionsForm() override {
        throw std::runtime_error("no ads-consent service on this platform");
    }
};

}  // namespace

ConsentForms& platformConsentForms() {
    static NoConsentService forms;
    return forms;
}

engine::Future<bool> ConsentManager::privacyOptionsRequired() {
    return engine::makeReadyFuture(false);
}

engine::Future<void> ConsentManager::showPrivacyOptions(ConsentForms* forms, std::ostream* out) {
    std::ostream& print = out ? *out : std::cout;
    std::optional<std::string> formError;
    try {
        formError = co_await forms->showPrivacyOptionsForm();
    } catch (...) {
        print << "[ads] privacy options failed: " << engine::describeError(std::current_exception())
              << std::endl;
        co_return;
    }
    if (formError) {
        print << "[ads] privacy options: " << *formError << std::endl;
    }
}

}  // namespace veltrakin::app
