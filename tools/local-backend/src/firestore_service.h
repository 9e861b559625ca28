#pragma once

#include <google/firestore/v1/firestore.grpc.pb.h>

#include "accounts.h"
#include "document_store.h"
#include "security_rules.h"
#include "write_streams.h"

namespace veltrakin::backend {

// google.firestore.v1.Firestore over gRPC: Listen, Commit, Write, GetDocument
// and RunQuery, with the caller taken from "authorization: Bearer <ID token>".
// A token that is not well signed or has expired is UNAUTHENTICATED.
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
    grpc::Status Write(
        grpc::ServerContext* context,
        grpc::ServerReaderWriter<fs::WriteResponse, fs::WriteRequest>* stream) override;
    grpc::Status Listen(
        grpc::ServerContext* context,
        grpc::ServerReaderWriter<fs::ListenResponse, fs::ListenRequest>* stream) override;

  private:
    // Fills `caller`, or gives the UNAUTHENTICATED status to answer with.
    grpc::Status callerOf(grpc::ServerContext* context, Caller& caller) const;
    // Whether the caller's ID token still stands for its account. One that no
    // longer does (revoked, account deleted or disabled) is refused as the
    // rules refuse: PERMISSION_DENIED.
    bool standing(const Caller& caller) const;

    // Applies the writes together at one commit time, with the rules,
    // preconditions and transforms; on failure nothing is written.
    grpc::Status commitWrites(const Caller& caller,
                              const google::protobuf::RepeatedPtrField<fs::Write>& writes,
                              google::protobuf::RepeatedPtrField<fs::WriteResult>& results,
                              google::protobuf::Timestamp& commitTime);
    // One call of Write once its first message is answered.
    grpc::Status followWriteStream(
        const Caller& caller, const std::string& id,
        grpc::ServerReaderWriter<fs::WriteResponse, fs::WriteRequest>& stream);

    DocumentStore& store_;
    const AccountStore& accounts_;
    WriteStreams writeStreams_;
};

// Resolves a query's parent name to a path below the root; throws std::invalid_argument.
std::string parentPathOf(const DocumentStore& store, const std::string& parent);

}  // namespace veltrakin::backend
