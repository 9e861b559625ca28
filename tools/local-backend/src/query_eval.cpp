/*
 * Evaluates Firestore structured queries against in-memory documents keyed by path.
 * checkQuerySupported is meant to run first: it refuses query shapes not served here and checks
 * every field path and filter value. The evaluation functions then assume those checks held.
 * runQuery keeps the documents that are in the target's scope, have every ordered field and pass
 * the where filter, then sorts them, skips the offset and applies the limit. requiredFieldFilters
 * lists the field filters that every match must satisfy.
 */
#include "query_eval.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace veltrakin::backend {

namespace {

using Filter = fs::StructuredQuery::Filter;
using FieldFilter = fs::StructuredQuery::FieldFilter;
using CompositeFilter = fs::StructuredQuery::CompositeFilter;
using UnaryFilter = fs::StructuredQuery::UnaryFilter;

// The id of the collection holding a document path. For example, "a/1/b/2" gives "b", and a
// top-level "b/2" gives "b" too.
std::string collectionOf(const std::string& path) {
    auto slash = path.rfind('/');
    std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
    auto prev = parent.rfind('/');
    return prev == std::string::npos ? parent : parent.substr(prev + 1);
}

// The path of the parent document. For example, "a/1/b/2" gives "a/1", and a top-level "b/2" gives
// "".
std::string parentOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return "";
    }
    auto prev = path.rfind('/', slash - 1);
    return prev == std::string::npos ? "" : path.substr(0, prev);
}

const fs::Value* lookup(const fs::Document& doc, const std::string& fieldPath, fs::Value& scratch) {
    // "__name__" is answered with the document's name as a reference value, built in the caller's
    // scratch, so the pointer is only good while scratch lives. Any other path points into doc, or
    // is null when the field is absent.
    if (fieldPath == "__name__") {
        scratch.set_reference_value(doc.name());
        return &scratch;
    }
    return fieldAt(doc.fields(), fieldPath);
}

bool isNumber(const fs::Value& v) {
    return v.has_integer_value() || v.has_double_value();
}

// Integers and doubles count as one kind, so 3 < 3.5 compares. A range filter across different
// kinds, such as a string field against 5, never matches.
bool sameKind(const fs::Value& a, const fs::Value& b) {
    if (isNumber(a) && isNumber(b)) {
        return true;
    }
    return a.value_type_case() == b.value_type_case();
}

bool arrayHas(const fs::Value& array, const fs::Value& item) {
    for (const auto& v : array.array_value().values()) {
        if (valuesEqual(v, item)) {
            return true;
        }
    }
    return false;
}

// A missing field matches no operator, not even NOT_EQUAL or NOT_IN, and those two also leave out
// null values.
bool matchesField(const FieldFilter& f, const fs::Document& doc) {
    fs::Value scratch;
    const fs::Value* v = lookup(doc, f.field().field_path(), scratch);
    const fs::Value& x = f.value();
    switch (f.op()) {
        case FieldFilter::EQUAL:
            return v && valuesEqual(*v, x);
        case FieldFilter::NOT_EQUAL:
            return v && !v->has_null_value() && !valuesEqual(*v, x);
        case FieldFilter::LESS_THAN:
            return v && sameKind(*v, x) && compareValues(*v, x) < 0;
        case FieldFilter::LESS_THAN_OR_EQUAL:
            return v && sameKind(*v, x) && compareValues(*v, x) <= 0;
        case FieldFilter::GREATER_THAN:
            return v && sameKind(*v, x) && compareValues(*v, x) > 0;
        case FieldFilter::GREATER_THAN_OR_EQUAL:
            return v && sameKind(*v, x) && compareValues(*v, x) >= 0;
        case FieldFilter::ARRAY_CONTAINS:
            return v && v->has_array_value() && arrayHas(*v, x);
        // IN looks for the document's value inside the filter's array, the reverse of
        // ARRAY_CONTAINS.
        case FieldFilter::IN:
            return v && x.has_array_value() && arrayHas(x, *v);
        case FieldFilter::NOT_IN:
            return v && !v->has_null_value() && x.has_array_value() && !arrayHas(x, *v);
        case FieldFilter::ARRAY_CONTAINS_ANY:
            if (!v || !v->has_array_value() || !x.has_array_value()) {
                return false;
            }
            for (const auto& item : x.array_value().values()) {
                if (arrayHas(*v, item)) {
                    return true;
                }
            }
            return false;
        default:
            return false;
    }
}

bool matchesUnary(const UnaryFilter& f, const fs::Document& doc) {
    fs::Value scratch;
    const fs::Value* v = lookup(doc, f.field().field_path(), scratch);
    bool nan = v && v->has_double_value() && std::isnan(v->double_value());
    switch (f.op()) {
        case UnaryFilter::IS_NULL:
            return v && v->has_null_value();
        case UnaryFilter::IS_NAN:
            return nan;
        case UnaryFilter::IS_NOT_NULL:
            return v && !v->has_null_value();
        // Only numbers can match, so a string field matches neither IS_NAN nor IS_NOT_NAN.
        case UnaryFilter::IS_NOT_NAN:
            return v && isNumber(*v) && !nan;
        default:
            return false;
    }
}

void checkFilter(const Filter& filter) {
    switch (filter.filter_type_case()) {
        case Filter::kFieldFilter:
            if (filter.field_filter().op() == FieldFilter::OPERATOR_UNSPECIFIED) {
                throw std::invalid_argument("Unspecified filter operator.");
            }
            // The result is discarded; splitFieldPath is called here for its check of the path.
            splitFieldPath(filter.field_filter().field().field_path());
            checkValue(filter.field_filter().value());
            return;
        case Filter::kUnaryFilter:
            if (filter.unary_filter().op() == UnaryFilter::OPERATOR_UNSPECIFIED) {
                throw std::invalid_argument("Unspecified filter operator.");
            }
            splitFieldPath(filter.unary_filter().field().field_path());
            return;
        case Filter::kCompositeFilter:
            if (filter.composite_filter().op() != CompositeFilter::AND &&
                filter.composite_filter().op() != CompositeFilter::OR) {
                throw std::invalid_argument("Unspecified composite operator.");
            }
            for (const auto& f : filter.composite_filter().filters()) {
                checkFilter(f);
            }
            return;
        // A filter with no kind set is refused.
        default:
            throw std::invalid_argument("Empty filter.");
    }
}

// Collects only field filters reached from the top through AND composites. OR branches and unary
// filters are skipped, because a match need not satisfy them.
void collectRequired(const Filter& filter, std::vector<const FieldFilter*>& out) {
    if (filter.has_field_filter()) {
        out.push_back(&filter.field_filter());
    } else if (filter.has_composite_filter() &&
               filter.composite_filter().op() == CompositeFilter::AND) {
        for (const auto& f : filter.composite_filter().filters()) {
            collectRequired(f, out);
        }
    }
}

}  // namespace

void checkQuerySupported(const fs::StructuredQuery& query) {
    // Collection groups and multi-collection queries alike must name a single from entry, which
    // inScope reads as from(0).
    if (query.from_size() != 1) {
        throw std::invalid_argument("A query must name exactly one collection.");
    }
    if (query.has_start_at() || query.has_end_at()) {
        throw std::invalid_argument("Query cursors are not served by the local back end.");
    }
    // Every field path the query names is checked here, before any document
    // is read: evaluating the query takes them as valid.
    if (query.has_where()) {
        checkFilter(query.where());
    }
    for (const auto& order : query.order_by()) {
        splitFieldPath(order.field().field_path());
    }
    for (const auto& field : query.select().fields()) {
        splitFieldPath(field.field_path());
    }
}

bool inScope(const QueryTarget& target, const std::string& path) {
    const auto& from = target.query.from(0);
    if (collectionOf(path) != from.collection_id()) {
        return false;
    }
    std::string parent = parentOf(path);
    if (from.all_descendants()) {
        // With all_descendants, an empty parent path takes the collection anywhere. Otherwise the
        // document's parent must equal the parent path or lie beneath it. For parent path "a/1", a
        // parent of "a/1/c/9" qualifies but "a/10" does not, since the character after the prefix
        // must be '/'.
        return target.parentPath.empty() ||
               (parent.size() >= target.parentPath.size() &&
                parent.compare(0, target.parentPath.size(), target.parentPath) == 0 &&
                (parent.size() == target.parentPath.size() ||
                 parent[target.parentPath.size()] == '/'));
    }
    // Without all_descendants, only direct children of the parent path are in scope.
    return parent == target.parentPath;
}

bool matchesFilter(const Filter& filter, const fs::Document& doc) {
    switch (filter.filter_type_case()) {
        case Filter::kFieldFilter:
            return matchesField(filter.field_filter(), doc);
        case Filter::kUnaryFilter:
            return matchesUnary(filter.unary_filter(), doc);
        case Filter::kCompositeFilter: {
            bool isAnd = filter.composite_filter().op() == CompositeFilter::AND;
            for (const auto& f : filter.composite_filter().filters()) {
                bool m = matchesFilter(f, doc);
                if (isAnd && !m) {
                    return false;
                }
                if (!isAnd && m) {
                    return true;
                }
            }
            // An empty AND matches every document and an empty OR matches none. A filter with no
            // kind set matches everything.
            return isAnd;
        }
        default:
            return true;
    }
}

bool matches(const QueryTarget& target, const std::string& path, const fs::Document& doc) {
    if (!inScope(target, path)) {
        return false;
    }
    // A document without an ordered field is left out of the results.
    fs::Value scratch;
    // This guarantee is what lets runQuery's sort dereference the ordered values without a null
    // check.
    for (const auto& order : target.query.order_by()) {
        if (!lookup(doc, order.field().field_path(), scratch)) {
            return false;
        }
    }
    return !target.query.has_where() || matchesFilter(target.query.where(), doc);
}

// True when the query restricts which results come back, by a limit or by a positive offset.
bool hasLimit(const fs::StructuredQuery& query) {
    return query.has_limit() || query.offset() > 0;
}

std::vector<std::pair<std::string, const fs::Document*>> runQuery(const QueryTarget& target,
                                                                  const Docs& docs) {
    std::vector<std::pair<std::string, const fs::Document*>> out;
    for (const auto& [path, doc] : docs) {
        if (matches(target, path, doc)) {
            out.emplace_back(path, &doc);
        }
    }
    const auto& orders = target.query.order_by();
    // Compares by each order in turn, stopping at the first field that differs. With no orders at
    // all, documents end up ascending by name.
    std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
        bool lastDescending = false;
        for (const auto& order : orders) {
            fs::Value sa, sb;
            const fs::Value* va = lookup(*a.second, order.field().field_path(), sa);
            const fs::Value* vb = lookup(*b.second, order.field().field_path(), sb);
            int c = compareValues(*va, *vb);
            lastDescending = order.direction() == fs::StructuredQuery::DESCENDING;
            if (c != 0) {
                return lastDescending ? c > 0 : c < 0;
            }
        }
        // Ties are broken by the document name, in the direction of the last order.
        return lastDescending ? a.second->name() > b.second->name()
                              : a.second->name() < b.second->name();
    });
    // A negative offset counts as 0, and an offset past the end leaves no results. A negative
    // limit is ignored.
    std::size_t offset = static_cast<std::size_t>(std::max(0, target.query.offset()));
    out.erase(out.begin(), out.begin() + static_cast<long>(std::min(offset, out.size())));
    if (target.query.has_limit() && target.query.limit().value() >= 0 &&
        out.size() > static_cast<std::size_t>(target.query.limit().value())) {
        out.resize(static_cast<std::size_t>(target.query.limit().value()));
    }
    return out;
}

// The pointers point into query, so they are valid only while it lives.
std::vector<const FieldFilter*> requiredFieldFilters(const fs::StructuredQuery& query) {
    std::vector<const FieldFilter*> out;
    if (query.has_where()) {
        collectRequired(query.where(), out);
    }
    return out;
}

}  // namespace veltrakin::backend
