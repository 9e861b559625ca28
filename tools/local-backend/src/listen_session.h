#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include <google/firestore/v1/firestore.grpc.pb.h>

#include "document_store.h"
#include "query_eval.h"
#include "security_rules.h"

namespace veltrakin::backend {

std::string resumeTokenFor(const DocumentStore& store, Micros version);
// The version a token of this run stands for; nothing for a token of another run.
std::optional<Micros> versionOfResumeToken(const DocumentStore& store, const std::string& token);

// One Listen stream: its targets and what each last sent to the client. The
// gRPC thread reads requests; a worker thread answers them and follows the
// store, so every batch of changes ends with one consistent point. A fault
// while answering ends the stream with INTERNAL (every target is first removed
// with that cause); it never leaves the worker thread.
class ListenSession {
  public:
    using Stream = grpc::ServerReaderWriter<fs::ListenResponse, fs::ListenRequest>;
    ListenSession(DocumentStore& store, const AccountStore& accounts, Caller caller,
                  grpc::ServerContext& context, Stream& stream)
        : store_(store),
          accounts_(accounts),
          caller_(std::move(caller)),
          context_(context),
          stream_(stream) {}
    // The status the call ends with.
    grpc::Status run();

  private:
    struct Target {
        bool isQuery = true;
        QueryTarget query;
        std::set<std::string> documents;
        std::map<std::string, Micros> current;  // path → update time sent
    };
    using Responses = std::vector<fs::ListenResponse>;

    void work();
    void answer();
    // Whether the caller's ID token still stands for its account.
    bool standing() const;
    void addTarget(const fs::Target& target, const StoreView& view, Responses& out);
    void removeTarget(int id, Responses& out);
    void refresh(const StoreView& view, Responses& out);
    std::map<std::string, const fs::Document*> resultOf(const Target& target,
                                                        const StoreView& view) const;
    bool inTarget(const Target& target, const std::string& path, const fs::Document& doc) const;

    DocumentStore& store_;
    const AccountStore& accounts_;
    Caller caller_;
    grpc::ServerContext& context_;
    Stream& stream_;
    std::map<int, Target> targets_;
    // The store's version at the last refresh: the next one looks only at
    // what was written after it.
    std::optional<Micros> seenVersion_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<fs::ListenRequest> pending_;
    bool dirty_ = false;
    bool stop_ = false;
    std::optional<std::string> fault_;  // set by the worker before it ends the call
};

}  // namespace veltrakin::backend
