// The installer over real files: the entry path rule, staging with its
// marker rules and run bits, the verified download, and the journalled
// install under injected faults, locks and cuts.
#include "app/desktop_update/update_installer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/desktop_update/install_journal.h"
#include "app/desktop_update/update_constants.h"
#include "app/platform/update/test/fault_file_system.h"
#include "fake_http.h"
#include "update_test_support.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace veltrakin::desktop_update {
namespace {

namespace fs = std::filesystem;
using testing::FaultFileSystem;
using testing::FsOp;
using testing::makeZip;
using testing::snapshot;
using testing::TempDir;
using testing::ZipEntry;

template <typename T>
std::string failureCode(const engine::Future<T>& f) {
    try {
        f.value();
    } catch (const UpdateException& e) {
        return e.code();
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
    return "none";
}

class InstallerTest : public ::testing::Test {
  protected:
    template <typename T>
    void settle(const engine::Future<T>& f) {
        f.ignore();
        loop.runUntilIdle();
        ASSERT_TRUE(f.isReady());
    }

    std::string archiveWith(std::vector<ZipEntry> entries) {
        const std::string path = dir / "16.zip";
        testing::writeText(path, makeZip(entries));
        return path;
    }

    engine::ManualScheduler loop;
    engine::ScopedScheduler scope{loop};
    FaultFileSystem files;
    TempDir dir{"installer"};
};

TEST(SafeRelative, Table) {
    struct {
        const char* name;
        const char* out;  // nullptr: unsafe
    } const cases[] = {
        {"a\\b", "a/b"},
        {"./a/b", "a/b"},
        {"a//b", "a/b"},
        {"./a", "a"},
        {"a/./b/", "a/b"},
        {"./", ""},
        {".", ""},
        {"a/", "a"},
        {"/a", nullptr},
        {"\\a", nullptr},
        {"C:a", nullptr},
        {"a:b", nullptr},
        {"..", nullptr},
        {"a/../b", nullptr},
        {"a\\..\\b", nullptr},
        {"\\\\srv\\a", nullptr},
        {"", nullptr},
        {"a/..", nullptr},
        {"...", "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.out) {
            EXPECT_EQ(_safeRelative(c.name), c.out);
        } else {
            EXPECT_THROW(_safeRelative(c.name), UpdateException);
        }
    }
}

TEST(TempFolder, Parts) {
    EXPECT_TRUE(looksLikeTempFolder("C:\\Users\\u\\AppData\\Local\\Temp\\Temp1_veltrakin.zip\\x"));
    EXPECT_TRUE(looksLikeTempFolder("/tmp/RAR$EXa1.2/Veltrakin"));
    EXPECT_TRUE(looksLikeTempFolder("/tmp/7zOabc"));
    EXPECT_FALSE(looksLikeTempFolder("C:\\Users\\u\\AppData\\Local\\Temp\\Veltrakin"));
    EXPECT_FALSE(looksLikeTempFolder("/home/u/mytemp1_/x"));
}

TEST_F(InstallerTest, StagingKeepsPathsAndModes) {
    const std::string archive = archiveWith({
        {"veltrakin-build.txt", " 16\n", 0644},
        {"Veltrakin", "program", 0644},  // zipped without its run bit
        {"tools\\helper.sh", "run me", 0755},
        {"./data/app.so", "lib", 0600},
        {"docs//readme.txt", "hi", std::nullopt},
        {"empty/", "", 0755},
    });
    auto f = stageZip(files, archive, 16, dir.path() + "/staging");
    settle(f);
    ASSERT_TRUE(f.succeeded()) << failureCode(f);
    const auto tree = snapshot(f.value());
    EXPECT_EQ(tree.at("Veltrakin").mode, 0755u);
    EXPECT_EQ(tree.at("tools/helper.sh").mode, 0755u);
    EXPECT_EQ(tree.at("data/app.so").content, "lib");
    EXPECT_EQ(tree.at("data/app.so").mode, 0600u);
    EXPECT_EQ(tree.at("docs/readme.txt").mode, 0644u);
    EXPECT_EQ(tree.at(".verified").content, "16");
    EXPECT_EQ(readyBuild(files, dir.path() + "/staging"), 16);
}

TEST_F(InstallerTest, StagingFailuresLeaveNoBuildFolder) {
    const ZipEntry marker{"veltrakin-build.txt", "16", 0644};
    const ZipEntry program{"Veltrakin", "p", 0755};
    struct {
        std::string label;
        std::string archive;
        std::string code;
    } cases[] = {
        {"wrong marker", makeZip({{"veltrakin-build.txt", "17", 0644}, program}), "build_mismatch"},
        {"fraction", makeZip({{"veltrakin-build.txt", "16.0", 0644}, program}), "build_mismatch"},
        {"no marker", makeZip({program}), "build_mismatch"},
        {"neither", makeZip({{"x", "y", 0644}}), "build_mismatch"},
        {"no program", makeZip({marker}), "no_exe"},
        {"program below root", makeZip({marker, {"bin/Veltrakin", "p", 0755}}), "no_exe"},
        {"malformed", "PK\x03\x04 not really a zip", "other"},
        {"truncated", makeZip({marker, program}).substr(0, 40), "other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing::writeText(dir / "16.zip", c.archive);
        auto f = stageZip(files, dir / "16.zip", 16, dir.path() + "/staging");
        settle(f);
        const std::string code = failureCode(f);
        EXPECT_EQ(code.substr(0, c.code.size()), c.code);
        EXPECT_FALSE(fs::exists(dir.path() + "/staging/16"));
    }
    for (const char* unsafe :
         {"/a", "\\a", "C:a", "a:b", "..", "a/../b", "a\\..\\b", "\\\\srv\\a", ""}) {
        SCOPED_TRACE(unsafe);
        testing::writeText(dir / "16.zip", makeZip({marker, program, {unsafe, "x", 0644}}));
        auto f = stageZip(files, dir / "16.zip", 16, dir.path() + "/staging");
        settle(f);
        EXPECT_EQ(failureCode(f), "unsafe_path");
        EXPECT_FALSE(fs::exists(dir.path() + "/staging/16"));
        EXPECT_FALSE(fs::exists(dir.path() + "/a"));
        EXPECT_FALSE(fs::exists(dir.path() + "/b"));
    }
}

// The archive with the uncompressed size of its entry `name` rewritten in
// both the local and the central header, as a crafted archive would lie.
std::string declaringSize(std::string zip, const std::string& name, std::uint32_t size) {
    const auto patch = [&zip, size](std::size_t at) {
        for (int i = 0; i < 4; ++i) {
            zip[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        }
    };
    const auto u16 = [&zip](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(zip[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(zip[at + 1])) << 8;
    };
    int patched = 0;
    for (std::size_t at = 0; at + 46 <= zip.size(); ++at) {
        if (zip.compare(at, 4, "PK\x03\x04") == 0 && zip.compare(at + 30, name.size(), name) == 0 &&
            u16(at + 26) == name.size()) {
            patch(at + 22);
            ++patched;
        } else if (zip.compare(at, 4, "PK\x01\x02") == 0 &&
                   zip.compare(at + 46, name.size(), name) == 0 && u16(at + 28) == name.size()) {
            patch(at + 24);
            ++patched;
        }
    }
    EXPECT_EQ(patched, 2) << name;
    return zip;
}

// An archive bomb never fills the disk: what the entries declare, and what
// they really unpack to, are capped together; past the cap staging fails
// with "too_big" and leaves no build folder.
TEST_F(InstallerTest, StagingCapsWhatAnArchiveUnpacksTo) {
    const ZipEntry marker{"veltrakin-build.txt", "16", 0644};
    const ZipEntry program{"Veltrakin", "p", 0755};
    const std::string zeros(3 << 20, '\0');  // deflates to a few KiB
    constexpr std::uint64_t kCap = 1 << 20;
    struct {
        std::string label;
        std::string archive;
        std::uint64_t cap;
        std::string code;
    } cases[] = {
        {"declares more than the cap",
         declaringSize(makeZip({marker, program, {"big", "x", 0644}}), "big", 0xF0000000u),
         kMaxUnpackedBytes, "too_big"},
        {"entries together over the cap",
         makeZip({marker,
                  program,
                  {"a", std::string(kCap / 2, 'a'), 0644},
                  {"b", std::string(kCap / 2, 'b'), 0644}}),
         kCap, "too_big"},
        {"inflates beyond what it declares",
         declaringSize(makeZip({marker, program, {"bomb", zeros, 0644}}), "bomb", 10), kCap,
         "too_big"},
        {"exactly the cap", makeZip({marker, program, {"fill", std::string(kCap - 3, 'f'), 0644}}),
         kCap, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing::writeText(dir / "16.zip", c.archive);
        auto f = stageZip(files, dir / "16.zip", 16, dir.path() + "/staging", c.cap);
        settle(f);
        EXPECT_EQ(failureCode(f), c.code);
        EXPECT_EQ(fs::exists(dir.path() + "/staging/16"), c.code == "none");
    }
}

// Seeded mutations of a valid archive: staging never crashes, and it either
// fails leaving no build folder, or succeeds with the marker and the
// program in place and every file inside the build folder.
TEST_F(InstallerTest, SeededMutationsOfAnArchive) {
    const std::string good = makeZip({{"veltrakin-build.txt", "16", 0644},
                                      {"Veltrakin", "program", 0755},
                                      {"data/app.so", std::string(300, 'l'), 0644},
                                      {"a\\b.txt", "x", 0644}});
    const std::string staging = dir.path() + "/staging";
    std::uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 400; ++i) {
        std::string data = good;
        const int edits = 1 + static_cast<int>(next() % 3);
        for (int k = 0; k < edits; ++k) {
            data[next() % data.size()] = static_cast<char>(next() & 0xFF);
        }
        testing::writeText(dir / "16.zip", data);
        auto f = stageZip(files, dir / "16.zip", 16, staging);
        settle(f);
        if (f.succeeded()) {
            EXPECT_TRUE(fs::exists(staging + "/16/Veltrakin"));
            EXPECT_EQ(testing::readText(staging + "/16/.verified"), "16");
        } else {
            EXPECT_FALSE(fs::exists(staging + "/16"));
        }
        // Nothing was written beside the staging folder.
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "staging" || name == "16.zip") << name;
        }
    }
}

TEST_F(InstallerTest, ReadyBuildAndDiscard) {
    testing::writeTree(dir.path(), {{"s/16/.verified", "16"},
                                    {"s/17/x", ""},
                                    {"s/abc/.verified", ""},
                                    {"s/16.zip", "z"},
                                    {"s/15.zip", "z"},
                                    {"s/9/.verified", "9"}});
    EXPECT_EQ(readyBuild(files, dir / "s"), 16);
    EXPECT_EQ(readyBuild(files, dir / "absent"), std::nullopt);
    discardStaging(files, dir / "s", 16);
    EXPECT_EQ(snapshot(dir / "s").count("16.zip"), 1u);
    EXPECT_EQ(snapshot(dir / "s").count("16/.verified"), 1u);
    EXPECT_EQ(snapshot(dir / "s").size(), 3u);
    discardStaging(files, dir / "s");
    EXPECT_TRUE(snapshot(dir / "s").empty());
    EXPECT_TRUE(fs::exists(dir / "s"));
}

// A signed announcement of build 16 with the archive's size and digest.
UpdateManifest manifestFor(std::int64_t size, const std::string& sha) {
    testing::SigningKey key;
    const std::string text = nlohmann::json{
        {"build", 16},
        {"minBuild", 0},
        {"url", "https://www.dorkaleth.example/dl/a.zip"},
        {"sha256", sha},
        {"size", size}}.dump();
    return *readSignedManifest(testing::envelope(text, key), key.publicKey(),
                               {"www.dorkaleth.example", std::nullopt});
}

TEST_F(InstallerTest, DownloadChecksSizeAndDigest) {
    const std::string body = std::string(1000, 'x');
    struct {
        std::string label;
        testing::FakeReply reply;
        std::int64_t size;
        std::string code;
        std::size_t chunksServed;  // bodies stop at the crossing chunk
    } const cases[] = {
        {"exact", {200, {body.substr(0, 400), body.substr(400)}}, 1000, "none", 2},
        {"one more", {200, {body.substr(0, 400), body.substr(400) + "y", "z"}}, 1000, "too_big", 2},
        {"one less", {200, {body.substr(0, 999)}}, 1000, "checksum", 1},
        {"tampered", {200, {std::string(999, 'x') + "y"}}, 1000, "checksum", 1},
        {"404", {404, {"missing"}}, 1000, "http_404", 1},
        {"cut", {200, {body.substr(0, 500)}, true}, 1000, "other", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing::FakeHttpClient client;
        client.replies["https://www.dorkaleth.example/dl/a.zip"] = c.reply;
        const std::string target = dir.path() + "/staging/16.zip";
        auto f =
            downloadVerified(files, client, manifestFor(c.size, testing::sha256Hex(body)), target);
        settle(f);
        const std::string code = failureCode(f);
        EXPECT_EQ(code.substr(0, c.code.size()), c.code);
        EXPECT_EQ(fs::exists(target), c.code == "none");
        EXPECT_EQ(client.last->served, c.chunksServed);
    }
}

// A body that arrives slowly is put on disk as it comes: when the network
// pauses, what came before is already flushed, so the flush at the end waits
// for a short last stretch only, never for the whole archive at once.
TEST_F(InstallerTest, DownloadFlushesTheBodyAsItComes) {
    const std::string piece(256 << 10, 'p');
    testing::FakeReply reply{200, std::vector<std::string>(20, piece)};  // 5 MiB
    reply.stall = true;
    testing::FakeHttpClient client;
    client.replies["https://www.dorkaleth.example/dl/a.zip"] = reply;
    auto cancel = std::make_shared<DownloadCancel>();
    auto f = downloadVerified(files, client, manifestFor(6 << 20, std::string(64, '0')),
                              dir.path() + "/staging/16.zip", cancel);
    f.ignore();
    loop.runUntilIdle();
    ASSERT_FALSE(f.isReady());
    EXPECT_EQ(client.last->served, 20u);
    EXPECT_GE(files.calls(FsOp::flush), 2);
    cancel->cancel();
    loop.runUntilIdle();
    EXPECT_EQ(failureCode(f).substr(0, 5), "other");
    EXPECT_FALSE(fs::exists(dir.path() + "/staging/16.zip"));
}

// Entries of several MiB, stored and compressed, are read from the archive
// piece by piece and come out byte for byte.
TEST_F(InstallerTest, StagingLargeEntriesKeepsEveryByte) {
    std::string noise(3 << 20, '\0');
    std::uint32_t seed = 5;
    for (char& c : noise) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    const std::string text(5 << 20, 't');
    const std::string archive = archiveWith({{"veltrakin-build.txt", "16", 0644},
                                             {"Veltrakin", "program", 0755},
                                             {"data/noise.bin", noise, 0644},
                                             {"data/text.txt", text, 0644}});
    auto f = stageZip(files, archive, 16, dir.path() + "/staging");
    settle(f);
    ASSERT_TRUE(f.succeeded()) << failureCode(f);
    EXPECT_EQ(testing::sha256Hex(testing::readText(f.value() + "/data/noise.bin")),
              testing::sha256Hex(noise));
    EXPECT_EQ(testing::sha256Hex(testing::readText(f.value() + "/data/text.txt")),
              testing::sha256Hex(text));
}

// An install of build 16 over build 15: two files replaced, one new in a new
// folder, one left alone.
class ApplyTest : public InstallerTest {
  protected:
    void SetUp() override {
        writeBuild15();
        testing::writeTree(staged, {{"Veltrakin", "new program"},
                                    {"data/app.so", "new lib"},
                                    {"data/fonts/a.ttf", "font"},
                                    {"veltrakin-build.txt", "16"},
                                    {".verified", "16"}});
        fs::permissions(staged + "/Veltrakin", fs::perms(0755));
        before = snapshot(install);
    }

    void writeBuild15() {
        fs::remove_all(install);
        testing::writeTree(
            install,
            {{"Veltrakin", "old program"}, {"data/app.so", "old lib"}, {"keep.txt", "mine"}});
        fs::permissions(install + "/Veltrakin", fs::perms(0755));
    }

    // Build 15 and the staged build as they were before the first install.
    void reset() {
        files.onChange({});
        files.failAtOperation(0);
        files.clearFaults();
        files.releaseLocks();
        writeBuild15();
        testing::writeText(staged + "/.verified", "16");
    }

    testing::Tree installedTree() {
        auto tree = before;
        tree["Veltrakin"].content = "new program";
        tree["data/app.so"].content = "new lib";
        tree["data/fonts"] = {true, "", 0755};
        tree["data/fonts/a.ttf"] = {false, "font", 0644};
        tree["veltrakin-build.txt"] = {false, "16", 0644};
        return tree;
    }

    // Right after an install, before the next start's clean-up: build 16
    // and the replaced files of build 15 aside, nothing else.
    testing::Tree installedWithAsides() {
        auto tree = installedTree();
        tree["Veltrakin.veltrakin-old"] = {false, "old program", 0755};
        tree["data/app.so.veltrakin-old"] = {false, "old lib", 0644};
        return tree;
    }

    // `tree` with the done journal of build 16 as it stands in the install
    // folder: the next start compares its build with the one it runs.
    testing::Tree withDoneJournal(testing::Tree tree) {
        const JournalState state = readJournal(files, install);
        EXPECT_EQ(state.kind, JournalState::readable);
        EXPECT_TRUE(state.journal.done);
        EXPECT_EQ(state.journal.build, 16);
        const testing::Tree now = snapshot(install);
        if (now.count(kJournalFile) > 0) {
            tree[kJournalFile] = now.at(kJournalFile);
        }
        return tree;
    }

    // The tree without the aside files and the done journal.
    testing::Tree cleaned() {
        cleanupOld(files, install);
        auto tree = snapshot(install);
        tree.erase(kJournalFile);
        return tree;
    }

    std::string install = dir.path() + "/install";
    std::string staged = dir.path() + "/staging/16";
    testing::Tree before;
};

TEST_F(ApplyTest, InstallsEveryFileAndMovesTheOldOnesAside) {
    auto f = applyStaged(files, staged, install);
    settle(f);
    ASSERT_TRUE(f.succeeded()) << failureCode(f);
    // The done journal stays for the next start, and the staged build is
    // no longer offered for an install.
    EXPECT_EQ(snapshot(install), withDoneJournal(installedWithAsides()));
    EXPECT_EQ(readyBuild(files, dir.path() + "/staging"), std::nullopt);
    EXPECT_TRUE(fs::exists(staged + "/Veltrakin"));
    EXPECT_EQ(cleaned(), installedTree());
}

// Each new copy is on disk and closed before it is renamed onto its target:
// after the rename, a power cut must find the whole new file there, not
// what the page cache had not written yet.
TEST_F(ApplyTest, EachNewCopyIsFlushedAndClosedBeforeItsRename) {
    files.failAtOperation(0);  // fails nothing; the operation log starts here
    auto f = applyStaged(files, staged, install);
    settle(f);
    ASSERT_TRUE(f.succeeded()) << failureCode(f);
    const std::vector<std::string>& operations = files.operationLog();
    int renamed = 0;
    for (std::size_t at = 0; at < operations.size(); ++at) {
        const std::string& rename = operations[at];
        if (!rename.starts_with("rename ") || !rename.ends_with(kNewCopySuffix)) {
            continue;
        }
        ++renamed;
        const std::string copy = rename.substr(std::string("rename ").size());
        SCOPED_TRACE(copy);
        // Where the copy last had each operation before its rename; -1: never.
        const auto last = [&](const std::string& op) {
            for (std::size_t i = at; i-- > 0;) {
                if (operations[i] == op + " " + copy) {
                    return static_cast<int>(i);
                }
            }
            return -1;
        };
        EXPECT_GE(last("openWrite"), 0);
        EXPECT_LT(last("write"), last("flush")) << "flushed after its last write";
        EXPECT_LT(last("flush"), last("close")) << "closed after its flush";
    }
    EXPECT_EQ(renamed, 4);
}

// Without second names for files (Windows, FAT) each old file is moved
// aside by a rename; the outcome is the same.
TEST_F(ApplyTest, InstallsByRenamesWhereFilesHaveNoSecondNames) {
    files.setHardLinks(false);
    auto f = applyStaged(files, staged, install);
    settle(f);
    ASSERT_TRUE(f.succeeded()) << failureCode(f);
    EXPECT_EQ(snapshot(install), withDoneJournal(installedWithAsides()));
    EXPECT_EQ(files.calls(FsOp::rename), 2 + 4 + 2);  // journal twice, four copies, two asides
}

TEST_F(ApplyTest, LockedAsideGivesTheNextNumber) {
    testing::writeText(install + "/Veltrakin.veltrakin-old", "still running");
    files.markRunning(install + "/Veltrakin.veltrakin-old");
    files.markRunning(install + "/Veltrakin");
    auto f = applyStaged(files, staged, install);
    settle(f);
    ASSERT_TRUE(f.succeeded()) << failureCode(f);
    EXPECT_EQ(testing::readText(install + "/Veltrakin.1.veltrakin-old"), "old program");
    EXPECT_EQ(testing::readText(install + "/Veltrakin.veltrakin-old"), "still running");
}

// Every operation of a clean install, failed in turn (every kind: folder
// creation, writes, modes, flushes, closes, renames, second names, folder
// flushes, the journal's writes). Up to and including the done mark (the
// journal's last rename and the flush of the install folder after it) the
// install fails with "apply_failed" and the folder is build 15 exactly: no
// journal, no aside, no temporary copy. After it the install stands: build
// 16 with the old files aside and the done journal. With the program file
// running and an older aside held open (Windows) too.
TEST_F(ApplyTest, AFailureAtEveryOperationRollsBackCompletely) {
    for (bool locked : {false, true}) {
        const auto prepare = [&] {
            reset();
            if (locked) {
                files.markRunning(install + "/Veltrakin");
                testing::writeText(install + "/Veltrakin.veltrakin-old", "older");
                files.holdOpen(install + "/Veltrakin.veltrakin-old");
            }
        };
        prepare();
        const auto start = snapshot(install);
        auto expectedNew = installedWithAsides();
        if (locked) {
            expectedNew["Veltrakin.veltrakin-old"] = start.at("Veltrakin.veltrakin-old");
            expectedNew["Veltrakin.1.veltrakin-old"] = {false, "old program", 0755};
        }
        files.failAtOperation(0);
        {
            auto clean = applyStaged(files, staged, install);
            settle(clean);
            ASSERT_TRUE(clean.succeeded()) << failureCode(clean);
        }
        const std::vector<std::string> operations = files.operationLog();
        const auto lastJournalRename = std::find(operations.rbegin(), operations.rend(),
                                                 "rename " + install + "/.veltrakin-journal.new");
        ASSERT_NE(lastJournalRename, operations.rend());
        const int doneMark = static_cast<int>(operations.rend() - lastJournalRename) + 1;
        ASSERT_EQ(operations.at(doneMark - 1), "syncFolder " + install);
        const int total = static_cast<int>(operations.size());
        for (int at = 1; at <= total; ++at) {
            SCOPED_TRACE(std::to_string(at) + " of " + std::to_string(total) + ": " +
                         operations[at - 1] + (locked ? " (locked)" : ""));
            prepare();
            files.failAtOperation(at);
            auto f = applyStaged(files, staged, install);
            settle(f);
            ASSERT_EQ(files.failedOperation(), operations[at - 1]);
            files.failAtOperation(0);
            files.releaseLocks();
            // An older aside that cannot be deleted is passed over for the
            // next number; a failure to delete it is nothing else.
            const bool olderAside = at < doneMark && operations[at - 1].rfind("remove ", 0) == 0 &&
                                    operations[at - 1].ends_with(".veltrakin-old");
            if (at <= doneMark && !olderAside) {
                EXPECT_EQ(failureCode(f), "apply_failed");
                EXPECT_EQ(snapshot(install), start);
                EXPECT_EQ(readyBuild(files, dir.path() + "/staging"), 16);
                continue;
            }
            EXPECT_TRUE(f.succeeded()) << failureCode(f);
            EXPECT_EQ(snapshot(install), withDoneJournal(expectedNew));
        }
    }
}

// A write cut short (a full disk) in any of the new copies rolls back too.
TEST_F(ApplyTest, ACutWriteOfAnyCopyRollsBack) {
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        reset();
        files.addFault({FsOp::write, ".veltrakin-new", k, 1, std::size_t(1)});
        auto f = applyStaged(files, staged, install);
        settle(f);
        EXPECT_EQ(failureCode(f), "apply_failed");
        EXPECT_EQ(snapshot(install), before);
    }
}

// A cut (the exit limit, a crash, a kill) before any change: from then on
// nothing reaches the disk, so the rollback cannot run in the same process
// either. The install fails with "rollback_failed" when its rollback had
// something to undo (the unfinished journal stays), else "apply_failed";
// the next start then rolls back to build 15 exactly. A cut after the done mark
// leaves build 16 standing, the old files aside and the done journal.
TEST_F(ApplyTest, CutAtEveryStepRecoversAtTheNextStart) {
    // The changes of a clean run, and the one that puts the done mark in place.
    std::vector<std::string> changes;
    files.onChange([&](FsOp op, const std::string& path) {
        changes.push_back((op == FsOp::rename ? "rename " : "") + path);
    });
    {
        auto clean = applyStaged(files, staged, install);
        settle(clean);
        ASSERT_TRUE(clean.succeeded());
    }
    const std::string journalRename = "rename " + install + "/.veltrakin-journal.new";
    const auto doneMark = std::find(changes.rbegin(), changes.rend(), journalRename);
    ASSERT_NE(doneMark, changes.rend());
    const int lastBeforeDone = static_cast<int>(changes.rend() - doneMark);  // 1-based
    const int total = static_cast<int>(changes.size());
    for (int cutAt = 1; cutAt <= total + 1; ++cutAt) {
        SCOPED_TRACE(cutAt <= total ? std::to_string(cutAt) + ": " + changes[cutAt - 1]
                                    : std::string("no cut"));
        reset();
        int count = 0;
        bool cut = false;
        files.onChange([&](FsOp, const std::string&) {
            if (cut || ++count == cutAt) {
                cut = true;
                throw FileSystemError("cut");
            }
        });
        auto f = applyStaged(files, staged, install);
        settle(f);
        files.onChange({});
        if (cutAt <= lastBeforeDone) {
            const std::string code = failureCode(f);
            if (code != "apply_failed") {
                EXPECT_EQ(code, "rollback_failed");
                EXPECT_EQ(readJournal(files, install).kind, JournalState::readable);
                EXPECT_FALSE(readJournal(files, install).journal.done);
            }
            EXPECT_TRUE(recoverUnfinishedInstall(files, install));
            EXPECT_EQ(snapshot(install), before);
            continue;
        }
        ASSERT_TRUE(f.succeeded()) << failureCode(f);
        EXPECT_TRUE(recoverUnfinishedInstall(files, install));
        EXPECT_EQ(snapshot(install), withDoneJournal(installedWithAsides()));
    }
}

// The next start finds an unfinished journal: every file of build 15 is
// back with its content and mode, whatever point the install had reached
// (a new copy written, a file given its aside name, a new file in place, a
// new folder), and the clean-up after it deletes nothing build 15 needs.
TEST_F(ApplyTest, AnUnfinishedJournalRestoresEveryOldFile) {
    fs::permissions(install + "/data/app.so", fs::perms(0600));
    before = snapshot(install);
    InstallJournal journal{16,
                           false,
                           {{"Veltrakin", "Veltrakin.veltrakin-old"},
                            {"data/app.so", "data/app.so.veltrakin-old"},
                            {"data/fonts/a.ttf", {}},
                            {"keep.txt", "keep.txt.veltrakin-old"},
                            {"veltrakin-build.txt", {}}},
                           {"data/fonts"}};
    writeJournal(files, install, journal);
    // The program file: the old one under a second name, the new in place.
    fs::create_hard_link(install + "/Veltrakin", install + "/Veltrakin.veltrakin-old");
    testing::writeText(install + "/Veltrakin.veltrakin-new", "new program");
    fs::rename(install + "/Veltrakin.veltrakin-new", install + "/Veltrakin");
    // The library: moved aside by a rename, the new one not yet in place.
    fs::rename(install + "/data/app.so", install + "/data/app.so.veltrakin-old");
    testing::writeText(install + "/data/app.so.veltrakin-new", "new lib");
    // keep.txt: a second name made, nothing renamed yet.
    fs::create_hard_link(install + "/keep.txt", install + "/keep.txt.veltrakin-old");
    testing::writeTree(install, {{"data/fonts/a.ttf", "font"}, {"veltrakin-build.txt", "16"}});
    EXPECT_TRUE(recoverUnfinishedInstall(files, install));
    EXPECT_EQ(snapshot(install), before);
    cleanupOld(files, install);
    EXPECT_EQ(snapshot(install), before);
}

// The next start runs the new program from the target's name while the
// rollback restores the old one: the running file cannot be replaced
// (Windows), so it moves to a fresh aside name and the old one comes back.
TEST_F(ApplyTest, RollbackMovesARunningNewProgramAsideInsteadOfFailing) {
    InstallJournal journal{
        16, false, {{"Veltrakin", "Veltrakin.veltrakin-old"}, {"new.txt", {}}}, {"d"}};
    writeJournal(files, install, journal);
    fs::rename(install + "/Veltrakin", install + "/Veltrakin.veltrakin-old");
    testing::writeText(install + "/Veltrakin", "new program");
    testing::writeText(install + "/new.txt", "n");
    testing::writeTree(install, {{"d/x", "y"}});
    files.markRunning(install + "/Veltrakin");
    EXPECT_TRUE(recoverUnfinishedInstall(files, install));
    EXPECT_EQ(testing::readText(install + "/Veltrakin"), "old program");
    EXPECT_EQ(testing::readText(install + "/Veltrakin.1.veltrakin-old"), "new program");
    EXPECT_FALSE(fs::exists(install + "/Veltrakin.veltrakin-old"));
    EXPECT_FALSE(fs::exists(install + "/new.txt"));
    EXPECT_FALSE(fs::exists(install + "/d"));
    EXPECT_EQ(readJournal(files, install).kind, JournalState::absent);
}

// A rollback that fails is told apart from one that restored the folder,
// so the caller can refuse further installs over a mixed folder.
TEST_F(ApplyTest, AFailedRollbackIsReportedAsSuch) {
    // The done mark cannot be written, after every file was put in place;
    // and the program file's aside cannot be renamed back.
    files.addFault({FsOp::rename, ".veltrakin-journal.new", 1});
    files.addFault({FsOp::rename, "/Veltrakin.veltrakin-old", 0, -1});
    auto f = applyStaged(files, staged, install);
    settle(f);
    EXPECT_EQ(failureCode(f), "rollback_failed");
    EXPECT_EQ(readJournal(files, install).kind, JournalState::readable);
    // The program file never lost its name.
    EXPECT_EQ(testing::readText(install + "/Veltrakin"), "new program");
    // The next start completes it.
    files.clearFaults();
    EXPECT_TRUE(recoverUnfinishedInstall(files, install));
    EXPECT_EQ(snapshot(install), before);
}

// Two installs at once in one process (the same action twice quickly): the
// second touches nothing and fails with "install_busy"; the first ends with
// build 16 and its asides intact.
TEST_F(ApplyTest, ASecondInstallWhileOneRunsTouchesNothing) {
    auto first = applyStaged(files, staged, install);
    auto second = applyStaged(files, staged, install);
    settle(second);
    EXPECT_EQ(failureCode(second), "install_busy");
    settle(first);
    ASSERT_TRUE(first.succeeded()) << failureCode(first);
    EXPECT_EQ(snapshot(install), withDoneJournal(installedWithAsides()));
    // Once the first ended, an install may run again.
    testing::writeText(staged + "/.verified", "16");
    auto third = applyStaged(files, staged, install);
    settle(third);
    EXPECT_TRUE(third.succeeded()) << failureCode(third);
}

TEST_F(ApplyTest, AFailedRollbackKeepsTheJournal) {
    InstallJournal journal{16, false, {{"Veltrakin", "Veltrakin.veltrakin-old"}}, {}};
    writeJournal(files, install, journal);
    fs::rename(install + "/Veltrakin", install + "/Veltrakin.veltrakin-old");
    files.addFault({FsOp::rename, "Veltrakin.veltrakin-old"});
    EXPECT_FALSE(recoverUnfinishedInstall(files, install));
    EXPECT_EQ(readJournal(files, install).kind, JournalState::readable);
    EXPECT_TRUE(recoverUnfinishedInstall(files, install));
    EXPECT_EQ(testing::readText(install + "/Veltrakin"), "old program");
}

TEST_F(ApplyTest, AJournalNamingAPathOutsideIsUnreadable) {
    testing::writeText(
        install + "/.veltrakin-journal",
        R"({"build":16,"done":false,"targets":[{"path":"../x","aside":null}],"folders":[]})");
    EXPECT_EQ(readJournal(files, install).kind, JournalState::unreadable);
    EXPECT_FALSE(recoverUnfinishedInstall(files, install));
}

TEST_F(ApplyTest, CleanupAndWriteTest) {
    testing::writeTree(install, {{"a.veltrakin-old", ""}, {"data/b.2.veltrakin-old", ""}});
    files.markRunning(install + "/a.veltrakin-old");
    cleanupOld(files, install);
    EXPECT_TRUE(fs::exists(install + "/a.veltrakin-old"));
    EXPECT_FALSE(fs::exists(install + "/data/b.2.veltrakin-old"));
    EXPECT_TRUE(canWrite(files, install));
    files.addFault({FsOp::openWrite, ".veltrakin-write-test"});
    EXPECT_FALSE(canWrite(files, install));
}

}  // namespace
}  // namespace veltrakin::desktop_update
