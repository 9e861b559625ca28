/*
 * Keeps one secret string either in memory or in the system keychain through QtKeychain jobs run
 * on a separate I/O thread. The keychain store sends each read, write or delete as a job, parks a
 * promise under a numbered id and hands the job's outcome back towards the scheduler loop with
 * that id. On a keychain failure other than a missing entry it creates an in-memory store, and
 * from then on every load, save and clear goes only to that store.
 */
#include "veltrakin/firebase/credential_store.h"

#include <qt6keychain/keychain.h>
#include <QObject>
#include <cstdio>
#include <map>

#include "pending_results.h"
#include "veltrakin/firebase/io_thread.h"

namespace veltrakin::firebase {

// Completes at once with whatever secret is held.
engine::Future<std::optional<std::string>> MemoryCredentialStore::load() {
    return engine::makeReadyFuture(secret_);
}

engine::Future<void> MemoryCredentialStore::save(std::string secret) {
    secret_ = std::move(secret);
    return engine::makeReadyFuture();
}

engine::Future<void> MemoryCredentialStore::clear() {
    secret_.reset();
    return engine::makeReadyFuture();
}

// State shared with running jobs: promises waiting for a job's outcome, keyed by an id that rises
// from 1. Jobs capture only a weak pointer to it, so they do not keep it alive.
struct KeychainCredentialStore::Core {
    std::map<std::uint64_t, engine::Promise<Outcome>> pending;
    std::uint64_t next = 1;
};

KeychainCredentialStore::KeychainCredentialStore(engine::Scheduler& loop, std::string service,
                                                 std::string key)
    : io_(IoThread::credentialThread()),
      loop_(loop),
      service_(std::move(service)),
      key_(std::move(key)),
      core_(std::make_shared<Core>()) {}

KeychainCredentialStore::~KeychainCredentialStore() = default;

engine::Future<KeychainCredentialStore::Outcome> KeychainCredentialStore::runJob(Op op,
                                                                                 std::string data) {
    auto id = core_->next++;
    engine::Promise<Outcome> promise;
    core_->pending.emplace(id, promise);
    std::weak_ptr<Core> weak = core_;
    engine::Scheduler* loop = &loop_;
    QObject* context = io_.context();
    // Copied here on the caller's thread, so the job lambda captures QString copies and reads none
    // of the store's members from the I/O thread.
    QString service = QString::fromStdString(service_);
    QString key = QString::fromStdString(key_);
    io_.run([=] {
        QKeychain::Job* job = nullptr;
        switch (op) {
            case Op::read:
                job = new QKeychain::ReadPasswordJob(service, context);
                break;
            case Op::write: {
                auto* write = new QKeychain::WritePasswordJob(service, context);
                write->setTextData(QString::fromStdString(data));
                job = write;
                break;
            }
            case Op::remove:
                job = new QKeychain::DeletePasswordJob(service, context);
                break;
        }
        // QtKeychain deletes the job itself once it has finished, so nothing here frees it.
        job->setAutoDelete(true);
        job->setKey(key);
        // With the I/O context as receiver, the handler runs on that context's thread; it turns
        // the job's error state into an Outcome.
        QObject::connect(job, &QKeychain::Job::finished, context, [=](QKeychain::Job* done) {
            Outcome outcome;
            outcome.ok = done->error() == QKeychain::NoError;
            outcome.notFound = done->error() == QKeychain::EntryNotFound;
            outcome.error = done->errorString().toStdString();
            // Text is taken only from a successful read; for writes, deletes and failures data
            // stays empty.
            if (outcome.ok && op == Op::read) {
                outcome.data =
                    static_cast<QKeychain::ReadPasswordJob*>(done)->textData().toStdString();
            }
            settlePendingOnLoop(loop, weak, id, outcome);
        });
        job->start();
    });
    return promise.future();
}

// Only the first failure creates the memory store and prints the message; later calls return at
// once, so the store is never replaced.
void KeychainCredentialStore::fallBack(const std::string& why) {
    if (fallback_) {
        return;
    }
    fallback_ = std::make_unique<MemoryCredentialStore>();
    // The store's own error text names the failure, never the stored value.
    std::fprintf(stderr, "[auth] credential store unavailable (%s); session kept in memory\n",
                 why.c_str());
}

engine::Future<std::optional<std::string>> KeychainCredentialStore::load() {
    if (fallback_) {
        co_return co_await fallback_->load();
    }
    Outcome outcome = co_await runJob(Op::read, {});
    if (outcome.ok) {
        co_return std::optional<std::string>(outcome.data);
    }
    // A missing entry is a normal empty result and keeps the keychain in use; any other failure
    // also yields no secret, but switches to memory.
    if (!outcome.notFound) {
        fallBack(outcome.error);
    }
    co_return std::nullopt;
}

engine::Future<void> KeychainCredentialStore::save(std::string secret) {
    if (!fallback_) {
        // secret is copied into the job, so it is still there to move into the memory store if the
        // write fails.
        Outcome outcome = co_await runJob(Op::write, secret);
        if (outcome.ok) {
            co_return;
        }
        fallBack(outcome.error);
    }
    // Reached both when the store had already fallen back and when this write has just failed.
    co_await fallback_->save(std::move(secret));
}

engine::Future<void> KeychainCredentialStore::clear() {
    if (fallback_) {
        co_await fallback_->clear();
        co_return;
    }
    Outcome outcome = co_await runJob(Op::remove, {});
    // Deleting an entry that is not there counts as success.
    if (!outcome.ok && !outcome.notFound) {
        fallBack(outcome.error);
    }
}

}  // namespace veltrakin::firebase
