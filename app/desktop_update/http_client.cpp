/*
 * Drains a streamed HTTP response into one string, awaiting nextChunk until it yields no piece.
 */
#include "app/desktop_update/http_client.h"

namespace veltrakin::desktop_update {

engine::Future<std::string> readWholeBody(std::shared_ptr<HttpResponse> response) {
    std::string body;
    for (;;) {
        std::optional<std::string> chunk = co_await response->nextChunk();
        if (!chunk) {
            co_return body;
        }
        body += *chunk;
    }
}

}  // namespace veltrakin::desktop_update
