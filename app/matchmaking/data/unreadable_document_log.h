// The diagnostic log's lines for the documents a live query leaves out, under
// the stream's tag ("listings", "matches", "matchRequests"): one line when a
// document turns up unreadable, none for it in the later snapshots that still
// hold it so (a snapshot arrives with every change of the query), so that a
// lasting fault does not crowd the other lines out of the log's tail. One log
// serves every subscription of its query in the run: a new subscription that
// finds the document still unreadable writes nothing.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/matchmaking/data/snapshot_records.h"

namespace veltrakin::matchmaking {

class UnreadableDocumentLog {
  public:
    explicit UnreadableDocumentLog(std::string tag) : tag_(std::move(tag)) {}

    // The documents one snapshot left out. A document not among them is
    // forgotten, so one that turns unreadable again is logged again.
    void note(const std::vector<UnreadableDocument>& unreadable);
    // What the latest snapshot noted left out.
    const std::vector<UnreadableDocument>& latest() const { return latest_; }

  private:
    std::string tag_;
    std::set<std::string> logged_;  // the ids the last snapshot left out
    std::vector<UnreadableDocument> latest_;
};

// The records of each snapshot through read, its left-out documents noted in
// the query's log.
template <typename Record>
auto keepingReadable(std::shared_ptr<UnreadableDocumentLog> log,
                     SnapshotRecords<Record> (*read)(const app::firebase::QuerySnapshot&)) {
    return [log, read](const app::firebase::QuerySnapshot& snapshot) {
        SnapshotRecords<Record> out = read(snapshot);
        log->note(out.unreadable);
        return std::move(out.records);
    };
}

}  // namespace veltrakin::matchmaking
