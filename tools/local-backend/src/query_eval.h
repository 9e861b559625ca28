#pragma once

#include <string>
#include <vector>

#include <google/firestore/v1/query.pb.h>

#include "document_store.h"

namespace veltrakin::backend {

// A structured query against the documents below `parentPath` ("" for the root).
struct QueryTarget {
    std::string parentPath;
    fs::StructuredQuery query;
};

// Throws std::invalid_argument for query forms the back end does not serve and
// for invalid field paths or values anywhere in the query.
void checkQuerySupported(const fs::StructuredQuery& query);
bool inScope(const QueryTarget& target, const std::string& path);
bool matchesFilter(const fs::StructuredQuery::Filter& filter, const fs::Document& doc);
bool matches(const QueryTarget& target, const std::string& path, const fs::Document& doc);
// Matching documents in query order, after offset and limit.
std::vector<std::pair<std::string, const fs::Document*>> runQuery(const QueryTarget& target,
                                                                  const Docs& docs);
bool hasLimit(const fs::StructuredQuery& query);

// Field filters that every result must pass (the top level and nested ANDs).
std::vector<const fs::StructuredQuery::FieldFilter*> requiredFieldFilters(
    const fs::StructuredQuery& query);

}  // namespace veltrakin::backend
