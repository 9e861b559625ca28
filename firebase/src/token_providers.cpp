// Token sources of the Firestore client.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "veltrakin/firebase/auth_client.h"
#include "veltrakin/firebase/firestore_client.h"

namespace fbclient {

namespace {

class IdTokenProvider : public TokenProvider {
  public:
    explicit IdTokenProvider(AuthClient& auth) : auth_(auth) {}
    ve::Future<void> ready() override { return auth_.restored(); }
    ve::Future<std::optional<std::string>> token(bool forceRefresh) override {
        return auth_.getIdToken(forceRefresh);
    }
    ve::Stream<int> changes() override {
        auto first = std::make_shared<bool>(true);
        ve::StreamController<int> out;
        auto upstream = std::make_shared<ve::Subscription>();
        AuthClient* auth = &auth_;
        out.setOnListen([out, upstream, first, auth] {
            *upstream = auth->idTokenChanges().listen([out, first](const std::optional<UserInfo>&) {
                if (*first) {
                    *first = false;  // the current user, not a change
                    return;
                }
                out.add(1);
            });
        });
        out.setOnCancel([upstream] { return upstream->cancel(); });
        return out.stream();
    }

  private:
    AuthClient& auth_;
};

class FixedTokenProvider : public TokenProvider {
  public:
    explicit FixedTokenProvider(std::string token) : token_(std::move(token)) {}
    ve::Future<void> ready() override { return ve::makeReadyFuture(); }
    ve::Future<std::optional<std::string>> token(bool) override {
        return ve::makeReadyFuture(std::optional<std::string>(token_));
    }
    ve::Stream<int> changes() override { return ve::StreamController<int>().stream(); }

  private:
    std::string token_;
};

}  // namespace

std::shared_ptr<TokenProvider> idTokenProvider(AuthClient& auth) {
    return std::make_shared<IdTokenProvider>(auth);
}

std::shared_ptr<TokenProvider> fixedTokenProvider(std::string token) {
    return std::make_shared<FixedTokenProvider>(std::move(token));
}

}  // namespace fbclient
