#include "veltrakin/plugins/cloud_firestore_plugin.h"
#include "ve/channels/firebase_channel_names.h"

#include "veltrakin/firebase/app.h"
#include "veltrakin/firebase/error.h"
#include "veltrakin/firebase/firestore_client.h"

namespace veltrakin::plugins {

namespace {

fbclient::FirestoreClient& firestoreOf(const ve::Value& arguments) {
    std::string name = arguments.stringOr("appName", fbclient::kDefaultAppName);
    fbclient::App* app = fbclient::App::find(name);
    if (app == nullptr) {
        throw ve::ChannelError("no-app", "No Firebase app named " + name + " has been created.");
    }
    return app->firestore();
}

// A document path of an even number of non-empty segments.
std::string checkedPath(const ve::Value& arguments) {
    std::string path = arguments.stringOr("path");
    std::size_t segments = 1;
    bool empty = path.empty() || path.front() == '/' || path.back() == '/';
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '/') {
            ++segments;
            empty = empty || (i + 1 < path.size() && path[i + 1] == '/');
        }
    }
    if (empty || segments % 2 != 0) {
        throw ve::ChannelError("invalid-argument", "Not a document path: " + path);
    }
    return path;
}

ve::ValueMap dataOf(const ve::Value& arguments) {
    return arguments["data"].isMap() ? arguments["data"].asMap() : ve::ValueMap{};
}

fbclient::QuerySpec queryOf(const ve::Value& arguments) {
    fbclient::QuerySpec query;
    query.parent = arguments.stringOr("parent");
    query.collectionId = arguments.stringOr("collectionId");
    if (query.collectionId.empty()) {
        throw ve::ChannelError("invalid-argument", "A query needs a collection.");
    }
    if (arguments["filters"].isList()) {
        for (const auto& item : arguments["filters"].asList()) {
            fbclient::FieldFilter filter;
            filter.field = item.stringOr("field");
            std::string op = item.stringOr("op");
            if (op == "==") {
                filter.op = fbclient::FieldFilter::Op::equal;
            } else if (op == "array-contains") {
                filter.op = fbclient::FieldFilter::Op::arrayContains;
            } else {
                throw ve::ChannelError("invalid-argument", "Unknown filter operator: " + op);
            }
            filter.value = item["value"];
            query.filters.push_back(std::move(filter));
        }
    }
    return query;
}

ve::Value valueOf(const fbclient::QuerySnapshot& snapshot) {
    ve::ValueList docs;
    for (const auto& doc : snapshot.docs) {
        docs.push_back(ve::ValueMap{{"id", doc.id}, {"path", doc.path}, {"data", doc.fields}});
    }
    return ve::ValueMap{{"docs", std::move(docs)}};
}

std::exception_ptr asChannelError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const fbclient::FirebaseError& e) {
        return std::make_exception_ptr(ve::ChannelError(e.code(), e.message()));
    } catch (...) {
        return error;
    }
}

ve::Future<ve::Value> answer(ve::Future<void> call) {
    ve::Promise<ve::Value> reply;
    call.onComplete([reply](const ve::Result<void>& result) {
        if (result.ok()) {
            reply.setValue(ve::Value());
        } else {
            reply.setError(asChannelError(result.error()));
        }
    });
    return reply.future();
}

// Snapshots as channel values; failures as channel errors.
ve::Stream<ve::Value> snapshotsOf(ve::Stream<fbclient::QuerySnapshot> source) {
    ve::StreamController<ve::Value> out;
    auto upstream = std::make_shared<ve::Subscription>();
    out.setOnListen([out, upstream, source] {
        *upstream = source.listen(
            [out](const fbclient::QuerySnapshot& snapshot) { out.add(valueOf(snapshot)); },
            [out](std::exception_ptr error) { out.addError(asChannelError(error)); },
            [out] { out.close(); });
    });
    out.setOnCancel([upstream] { return upstream->cancel(); });
    return out.stream();
}

}  // namespace

CloudFirestorePlugin::CloudFirestorePlugin(ve::Messenger& messenger) : messenger_(messenger) {
    messenger_.setMethodHandler(ve::channels::kCloudFirestore,
                                [this](const std::string& method, const ve::Value& arguments) {
                                    return handle(method, arguments);
                                });
    messenger_.setStreamHandler(
        ve::channels::kCloudFirestoreSnapshots, [](const ve::Value& arguments) {
            return snapshotsOf(firestoreOf(arguments).listen(queryOf(arguments)));
        });
}

CloudFirestorePlugin::~CloudFirestorePlugin() {
    messenger_.setMethodHandler(ve::channels::kCloudFirestore, {});
    messenger_.setStreamHandler(ve::channels::kCloudFirestoreSnapshots, {});
}

ve::Future<ve::Value> CloudFirestorePlugin::handle(std::string method, ve::Value arguments) {
    if (method == "update") {
        return answer(firestoreOf(arguments).update(checkedPath(arguments), dataOf(arguments)));
    }
    if (method == "set") {
        std::vector<std::string> stamps;
        if (arguments["serverTimestamps"].isList()) {
            for (const auto& field : arguments["serverTimestamps"].asList()) {
                if (field.isString()) {
                    stamps.push_back(field.asString());
                }
            }
        }
        return answer(
            firestoreOf(arguments).set(checkedPath(arguments), dataOf(arguments), stamps));
    }
    throw ve::NotImplementedError(ve::channels::kCloudFirestore, method);
}

}  // namespace veltrakin::plugins
