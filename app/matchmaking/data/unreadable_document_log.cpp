#include "app/matchmaking/data/unreadable_document_log.h"

#include "app/diagnostics/diag_log.h"
#include "app/diagnostics/log_text.h"

namespace veltrakin::matchmaking {

void UnreadableDocumentLog::note(const std::vector<UnreadableDocument>& unreadable) {
    std::set<std::string> now;
    for (const UnreadableDocument& doc : unreadable) {
        if (now.insert(doc.id).second && !logged_.count(doc.id)) {
            app::DiagLog::log(
                tag_, "document " + app::loggableText(doc.id) + " left out: " + doc.problem);
        }
    }
    logged_ = std::move(now);
    latest_ = unreadable;
}

}  // namespace veltrakin::matchmaking
