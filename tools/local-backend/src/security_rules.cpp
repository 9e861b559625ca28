/*
 * Decides whether a caller may run a query, read a document or write one; the owner passes every
 * check. Other callers are judged by the top collection in the path or query. A query is allowed
 * only when its required filters pin the results to documents the caller could read one by one, so
 * mayQuery and mayReadDocument apply matching conditions to listings, matches and matchRequests.
 * Writes are limited to closing one's own listing and creating one's own report.
 */
#include "security_rules.h"

#include <set>

namespace veltrakin::backend {

namespace {

using FieldFilter = fs::StructuredQuery::FieldFilter;

// Splits on every slash and keeps empty parts: "listings/a" gives two segments, "" gives one empty
// segment, and "listings/" gives "listings" and "". The size checks below therefore see the exact
// nesting depth.
std::vector<std::string> segments(const std::string& path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        if (slash == std::string::npos) {
            out.push_back(path.substr(start));
            break;
        }
        out.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return out;
}

// Only filters that every result must pass count, so a matching constraint inside an OR branch is
// not enough. Values compare with valuesEqual, so integer 1 and real 1.0 count as the same.
bool hasConstraint(const fs::StructuredQuery& query, const std::string& field,
                   FieldFilter::Operator op, const fs::Value& value) {
    for (const auto* f : requiredFieldFilters(query)) {
        if (f->op() == op && f->field().field_path() == field && valuesEqual(f->value(), value)) {
            return true;
        }
    }
    return false;
}

bool textIs(const fs::Document* doc, const std::string& key, const std::string& expected) {
    return doc && textField(doc->fields(), key) == expected;
}

// Keys whose value differs between the two documents, or that only one has.
std::set<std::string> affectedKeys(const fs::Document& before, const fs::Document& after) {
    std::set<std::string> keys;
    for (const auto& [k, v] : after.fields()) {
        auto it = before.fields().find(k);
        // valuesEqual treats integer 1 and real 1.0 as equal, so the type check is needed for a
        // change of type to count as a change.
        if (it == before.fields().end() || !valuesEqual(it->second, v) ||
            it->second.value_type_case() != v.value_type_case()) {
            keys.insert(k);
        }
    }
    for (const auto& [k, v] : before.fields()) {
        if (!after.fields().count(k)) {
            keys.insert(k);
        }
    }
    return keys;
}

}  // namespace

bool mayQuery(const Caller& caller, const QueryTarget& target) {
    if (caller.owner) {
        return true;
    }
    // Subcollection queries and collection-group queries are refused to everyone but the owner.
    if (!target.parentPath.empty() || target.query.from(0).all_descendants()) {
        return false;
    }
    const auto& collection = target.query.from(0).collection_id();
    // Listings need no sign-in, but the query itself must require status == "recruiting".
    if (collection == "listings") {
        return hasConstraint(target.query, "status", FieldFilter::EQUAL, stringValue("recruiting"));
    }
    const std::string* uid = caller.uid();
    if (!uid) {
        return false;
    }
    if (collection == "matches") {
        return hasConstraint(target.query, "memberUids", FieldFilter::ARRAY_CONTAINS,
                             stringValue(*uid));
    }
    if (collection == "matchRequests") {
        return hasConstraint(target.query, "posterUid", FieldFilter::EQUAL, stringValue(*uid));
    }
    return false;
}

bool mayReadDocument(const Caller& caller, const std::string& path, const fs::Document* doc) {
    if (caller.owner) {
        return true;
    }
    auto parts = segments(path);
    // Only existing top-level documents can pass; a null doc is refused.
    if (parts.size() != 2 || !doc) {
        return false;
    }
    if (parts[0] == "listings") {
        return textIs(doc, "status", "recruiting");
    }
    const std::string* uid = caller.uid();
    if (!uid) {
        return false;
    }
    if (parts[0] == "matches") {
        for (const auto& member : textListField(doc->fields(), "memberUids")) {
            if (member == *uid) {
                return true;
            }
        }
        return false;
    }
    if (parts[0] == "matchRequests") {
        return textIs(doc, "posterUid", *uid);
    }
    return false;
}

bool mayWrite(const Caller& caller, const std::string& path, const fs::Document* before,
              const fs::Document* after, Micros requestTime, bool parentListingExists) {
    if (caller.owner) {
        return true;
    }
    const std::string* uid = caller.uid();
    if (!uid) {
        return false;
    }
    auto parts = segments(path);
    // The poster closes their own beacon: only "status", only to "closed".
    if (parts.size() == 2 && parts[0] == "listings") {
        // Both sides must exist, so creating or deleting a listing is refused. Ownership is
        // checked on the stored document, and the key check below keeps posterUid unchanged.
        if (!before || !after || !textIs(before, "posterUid", *uid)) {
            return false;
        }
        auto keys = affectedKeys(*before, *after);
        return !keys.empty() && keys == std::set<std::string>{"status"} &&
               textIs(after, "status", "closed");
    }
    // A player files their own report, once.
    if (parts.size() == 4 && parts[0] == "listings" && parts[2] == "reports") {
        // Create only, and the document id must be the caller's uid; together these allow at most
        // one report per player per listing.
        if (before || !after || parts[3] != *uid || !parentListingExists) {
            return false;
        }
        const auto& fields = after->fields();
        // Exactly two fields: reporterUid equal to the caller, and "at" holding the request time
        // to the microsecond.
        if (fields.size() != 2 || textField(fields, "reporterUid") != *uid) {
            return false;
        }
        auto at = fields.find("at");
        return at != fields.end() && at->second.has_timestamp_value() &&
               toMicros(at->second.timestamp_value()) == requestTime;
    }
    return false;
}

}  // namespace veltrakin::backend
