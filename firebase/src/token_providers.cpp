// Token sources of the Firestore client.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "veltrakin/firebase/auth_client.h"
#include "veltrakin/firebase/firestore_client.h"

namespace veltrakin::firebase {

namespace {

// Token source backed by the signed-in session: readiness waits for the auth client's restore, and
// tokens come from getIdToken, refreshed when asked.
class IdTokenProvider : public TokenProvider {
  public:
    explicit IdTokenProvider(AuthClient& auth) : auth_(auth) {}
    engine::Future<void> ready() override { return auth_.restored(); }
    engine::Future<std::optional<std::string>> token(bool forceRefresh) override {
        return auth_.getIdToken(forceRefresh);
    }
    engine::Stream<int> changes() override {
        // The auth stream hands each new listener the current user first, and this flag drops that
        // value so only later sign-ins, sign-outs and refreshes emit 1.
        auto first = std::make_shared<bool>(true);
        engine::StreamController<int> out;
        auto upstream = std::make_shared<engine::Subscription>();
        AuthClient* auth = &auth_;
        // Subscribes to the auth stream only once someone listens, keeping the subscription in a
        // shared slot so the cancel hook can end it.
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

// Hands out the same token for every request, forced or not; it is ready at once, and no value is
// ever added to its change stream.
class FixedTokenProvider : public TokenProvider {
  public:
    explicit FixedTokenProvider(std::string token) : token_(std::move(token)) {}
    engine::Future<void> ready() override { return engine::makeReadyFuture(); }
    engine::Future<std::optional<std::string>> token(bool) override {
        return engine::makeReadyFuture(std::optional<std::string>(token_));
    }
    engine::Stream<int> changes() override { return engine::StreamController<int>().stream(); }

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

}  // namespace veltrakin::firebase
