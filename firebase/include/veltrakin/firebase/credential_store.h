// Where the signed-in user's session is kept between runs: the operating
// system's credential store, or memory only when none answers.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ve/async/future.h"
#include "ve/async/scheduler.h"

namespace fbclient {

class IoThread;

class CredentialStore {
  public:
    virtual ~CredentialStore() = default;
    // The saved text, or none when nothing is saved.
    virtual ve::Future<std::optional<std::string>> load() = 0;
    virtual ve::Future<void> save(std::string secret) = 0;
    virtual ve::Future<void> clear() = 0;
};

class MemoryCredentialStore : public CredentialStore {
  public:
    ve::Future<std::optional<std::string>> load() override;
    ve::Future<void> save(std::string secret) override;
    ve::Future<void> clear() override;

  private:
    std::optional<std::string> secret_;
};

// QtKeychain (Secret Service on Linux, Credential Manager on Windows). When
// the store cannot be reached, the session is kept in memory for this run;
// the failure is reported once, without any of the stored text. Its jobs run
// on IoThread::credentialThread().
class KeychainCredentialStore : public CredentialStore {
  public:
    KeychainCredentialStore(ve::Scheduler& loop, std::string service, std::string key);
    ~KeychainCredentialStore() override;
    ve::Future<std::optional<std::string>> load() override;
    ve::Future<void> save(std::string secret) override;
    ve::Future<void> clear() override;

    // False once the store failed to answer and memory took over.
    bool persistent() const { return !fallback_; }

  private:
    enum class Op { read, write, remove };
    struct Outcome {
        bool ok = false;
        bool notFound = false;
        std::string data;
        std::string error;
    };
    struct Core;
    ve::Future<Outcome> runJob(Op op, std::string data);
    void fallBack(const std::string& why);

    IoThread& io_;
    ve::Scheduler& loop_;
    std::string service_;
    std::string key_;
    std::shared_ptr<Core> core_;
    std::unique_ptr<MemoryCredentialStore> fallback_;
};

}  // namespace fbclient
