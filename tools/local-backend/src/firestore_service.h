#pragma once

#include <google/firestore/v1/firestore.grpc.pb.h>

#include "accounts.h"
#include "document_store.h"
#include "security_rules.h"

namespace veltrakin::backend {

// google.firestore.v1.Firestore over gRPC: Listen, Commit, GetDocument and
// RunQuery, with the caller taken from "authorization: Bearer <ID token>".
class FirestoreService final : public fs::Firestore::Service {
  public:
    FirestoreService(DocumentStore& store, const AccountStore& accounts)
        : store_(store), accounts_(accounts) {}

    grpc::Status Commit(grpc::ServerContext* context, const fs::CommitRequest* request,
                        fs::CommitResponse* response) override;
    grpc::Status GetDocument(grpc::ServerContext* context, const fs::GetDocumentRequest* request,
                             fs::Document* response) override;
    grpc::Status RunQuery(grpc::ServerContext* context, const fs::RunQueryRequest* request,
                          grpc::ServerWriter<fs::RunQueryResponse>* writer) override;
    grpc::Status Listen(
        grpc::ServerContext* context,
        grpc::ServerReaderWriter<fs::ListenResponse, fs::ListenRequest>* stream) override;

  private:
    // Fills `caller`, or gives the UNAUTHENTICATED status to answer with.
    grpc::Status callerOf(grpc::ServerContext* context, Caller& caller) const;

    DocumentStore& store_;
    const AccountStore& accounts_;
};

// Resolves a query's parent name to a path below the root; throws std::invalid_argument.
std::string parentPathOf(const DocumentStore& store, const std::string& parent);

}  // namespace veltrakin::backend
