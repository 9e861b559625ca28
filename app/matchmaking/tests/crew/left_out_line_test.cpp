// A left-out document's id in its log line: escaped and bounded, so a
// writer's id cannot forge a line or fill the log's tail.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/diagnostics/diag_log.h"
#include "app/matchmaking/data/unreadable_document_log.h"

namespace veltrakin::matchmaking {
namespace {

TEST(LeftOutLine, NamesTheIdEscapedAndBounded) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("crew-left-out-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    app::DiagLog::enable((dir / "veltrakin.log").string());
    UnreadableDocumentLog log("listings");
    log.note({{"a\n2026-01-01T00:00:00.000Z [auth] forged", "field \"note\": not a text"},
              {std::string(1500, 'z'), "field \"role\": not a text"}});
    const std::string tail = app::DiagLog::tail();
    app::DiagLog::resetForTesting();
    std::filesystem::remove_all(dir);

    EXPECT_NE(tail.find("[listings] document a\\x0a2026-01-01T00:00:00.000Z [auth] forged left "
                        "out: field \"note\": not a text"),
              std::string::npos)
        << tail;
    EXPECT_EQ(tail.find("\n2026-01-01T00:00:00.000Z [auth] forged"), std::string::npos) << tail;
    EXPECT_NE(tail.find("[listings] document " + std::string(128, 'z') + "…(1500 bytes) left out"),
              std::string::npos)
        << tail;
}

}  // namespace
}  // namespace veltrakin::matchmaking
