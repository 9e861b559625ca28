// The loopback update host on a thread of its own, for tests that wait on a
// program in another process while the host answers it.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "tls_update_server.h"

namespace veltrakin::desktop_update::testing {

// The host's routes, made once it listens, from its address.
using RoutesFor = std::function<std::map<std::string, Route>(const std::string&)>;

// route() changes one route while the host runs.
class UpdateHostThread {
  public:
    explicit UpdateHostThread(RoutesFor routesFor) {
        thread_.reset(QThread::create([this, routesFor = std::move(routesFor)] {
            TlsUpdateServer server;
            for (const auto& [path, route] : routesFor(server.hostAndPort())) {
                server.route(path, route);
            }
            QObject inThread;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                server_ = &server;
                inThread_ = &inThread;
                hostAndPort_ = server.hostAndPort();
                certificatePem_ = server.certificatePem().toStdString();
            }
            ready_.notify_all();
            QEventLoop loop;
            loop.exec();
        }));
        thread_->start();
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !hostAndPort_.empty(); });
    }
    ~UpdateHostThread() {
        thread_->quit();
        thread_->wait();
    }

    // Set before the constructor returns, unchanged after.
    const std::string& hostAndPort() const { return hostAndPort_; }
    const std::string& certificatePem() const { return certificatePem_; }

    // Answers `path` with `route` from the next request on.
    void route(const std::string& path, const Route& route) {
        QMetaObject::invokeMethod(
            inThread_, [this, path, route] { server_->route(path, route); },
            Qt::BlockingQueuedConnection);
    }

    // The requests for `path` the host has read so far.
    int requestsFor(const std::string& path) {
        int count = 0;
        QMetaObject::invokeMethod(
            inThread_, [this, path, &count] { count = server_->requestsFor(path); },
            Qt::BlockingQueuedConnection);
        return count;
    }

    // Answers the held requests (see Route::held).
    void releaseHeld() {
        QMetaObject::invokeMethod(
            inThread_, [this] { server_->releaseHeld(); }, Qt::BlockingQueuedConnection);
    }

  private:
    std::unique_ptr<QThread> thread_;
    std::mutex mutex_;
    std::condition_variable ready_;
    TlsUpdateServer* server_ = nullptr;
    QObject* inThread_ = nullptr;
    std::string hostAndPort_;
    std::string certificatePem_;
};

}  // namespace veltrakin::desktop_update::testing
