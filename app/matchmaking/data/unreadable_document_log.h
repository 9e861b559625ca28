// The diagnostic log's lines for the documents a live query leaves out, under
// the stream's tag ("listings", "matches", "matchRequests"): one line when a
// document turns up unreadable, none for it in the later snapshots that still
// hold it so (a snapshot arrives with every change of the query), so that a
// lasting fault does not crowd the other lines out of the log's tail.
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

  private:
    std::string tag_;
    std::set<std::string> logged_;  // the ids the last snapshot left out
};

// The records of each snapshot through read, its left-out documents noted in
// a log of the tag that the stream's listeners share.
template <typename Record>
auto keepingReadable(std::string tag,
                     SnapshotRecords<Record> (*read)(const app::firebase::QuerySnapshot&)) {
    auto log = std::make_shared<UnreadableDocumentLog>(std::move(tag));
    return [log, read](const app::firebase::QuerySnapshot& snapshot) {
        SnapshotRecords<Record> out = read(snapshot);
        log->note(out.unreadable);
        return std::move(out.records);
    };
}

}  // namespace veltrakin::matchmaking
