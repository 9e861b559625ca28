// The diagnostic log's lines for the documents a live query leaves out: a
// line for each document when it turns up unreadable, none while later
// snapshots still hold it so, and one again once it was mended and broke.
#include "app/matchmaking/data/unreadable_document_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "app/diagnostics/diag_log.h"

namespace veltrakin::matchmaking {
namespace {

class UnreadableDocumentLogTest : public ::testing::Test {
  protected:
    UnreadableDocumentLogTest() {
        std::filesystem::remove_all(logDir);
        app::DiagLog::enable((logDir / "veltrakin.log").string());
    }
    ~UnreadableDocumentLogTest() override {
        app::DiagLog::resetForTesting();
        std::filesystem::remove_all(logDir);
    }

    // The messages of the log's lines since the last call (time stamps cut).
    std::vector<std::string> newLines() {
        std::vector<std::string> out;
        std::istringstream lines(app::DiagLog::tail());
        std::string line;
        for (std::size_t n = 0; std::getline(lines, line); ++n) {
            if (n >= seen) {
                out.push_back(line.substr(line.find(' ') + 1));
            }
        }
        seen += out.size();
        return out;
    }

    const std::filesystem::path logDir =
        std::filesystem::temp_directory_path() / ("crew-unreadable-" + std::to_string(::getpid()));
    std::size_t seen = 0;
};

TEST_F(UnreadableDocumentLogTest, OneLineWhenADocumentTurnsUpUnreadable) {
    const UnreadableDocument reward{"a", "field \"reward\": not a text"};
    const UnreadableDocument system{"b", "field \"system\": not a text"};
    const std::string rewardLine = R"([listings] document a left out: field "reward": not a text)";
    const std::string systemLine = R"([listings] document b left out: field "system": not a text)";
    using Docs = std::vector<UnreadableDocument>;
    using Lines = std::vector<std::string>;
    const std::pair<Docs, Lines> snapshots[] = {
        {{reward, system, reward}, {rewardLine, systemLine}},  // an id twice: one line
        {{reward, system}, {}},                                // still so
        {{reward}, {}},                                        // b mended or deleted
        {{reward, system}, {systemLine}},                      // b broke again
        {{}, {}},
        {{system, reward}, {systemLine, rewardLine}},
    };
    UnreadableDocumentLog log("listings");
    int n = 0;
    for (const auto& [unreadable, written] : snapshots) {
        log.note(unreadable);
        EXPECT_EQ(newLines(), written) << "snapshot " << n++;
    }
}

}  // namespace
}  // namespace veltrakin::matchmaking
