// Where the signed-in user's session is kept between runs: the operating
// system's credential store, or memory only when none answers.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "veltrakin/engine/async/future.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::firebase {

class IoThread;

class CredentialStore {
  public:
    virtual ~CredentialStore() = default;
    // The saved text, or none when nothing is saved.
    virtual engine::Future<std::optional<std::string>> load() = 0;
    virtual engine::Future<void> save(std::string secret) = 0;
    virtual engine::Future<void> clear() = 0;
};

class MemoryCredentialStore : public CredentialStore {
  public:
    engine::Future<std::optional<std::string>> load() override;
    engine::Future<void> save(std::string secret) override;
    engine::Future<void> clear() override;

  private:
    std::optional<std::string> secret_;
};

// QtKeychain (Secret Service on Linux, Credential Manager on Windows). When
// the store cannot be reached, the session is kept in memory for this run;
// the failure is reported once, without any of the stored text. Its jobs run
// on IoThread::credentialThread().
class KeychainCredentialStore : public CredentialStore {
  public:
    KeychainCredentialStore(engine::Scheduler& loop, std::string service, std::string key);
    ~KeychainCredentialStore() override;
    engine::Future<std::optional<std::string>> load() override;
    engine::Future<void> save(std::string secret) override;
    engine::Future<void> clear() override;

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
    engine::Future<Outcome> runJob(Op op, std::string data);
    void fallBack(const std::string& why);

    IoThread& io_;
    engine::Scheduler& loop_;
    std::string service_;
    std::string key_;
    std::shared_ptr<Core> core_;
    std::unique_ptr<MemoryCredentialStore> fallback_;
};

}  // namespace veltrakin::firebase
