// The installer's two long operations on 200 MiB, each beside the system
// tool that does the same work: the verified download (SHA-256 while the
// body is written to disk) beside sha256sum of the written file, and staging
// an archive beside unzip of it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/desktop_update/update_installer.h"
#include "app/platform/update/linux/local_file_system.h"
#include "fake_http.h"
#include "update_test_support.h"
#include "veltrakin/engine/async/manual_scheduler.h"

namespace {

using namespace veltrakin::desktop_update;
namespace fs = std::filesystem;

constexpr std::size_t kSize = 200u * 1024u * 1024u;
constexpr std::size_t kChunk = 256u * 1024u;

const std::string& payload() {
    static const std::string data = [] {
        std::string out(kSize, '\0');
        std::mt19937_64 random(7);
        for (std::size_t i = 0; i + 8 <= out.size(); i += 8) {
            const auto v = random();
            std::memcpy(out.data() + i, &v, 8);
        }
        return out;
    }();
    return data;
}

const std::string& folder() {
    static const std::string path = (fs::temp_directory_path() / "update-benchmark").string();
    fs::create_directories(path);
    return path;
}

UpdateManifest manifestFor(const std::string& body) {
    testing::SigningKey key;
    const std::string text = nlohmann::json{
        {"build", 16},
        {"minBuild", 0},
        {"url", "https://www.dorkaleth.example/dl/a.zip"},
        {"sha256", testing::sha256Hex(body)},
        {"size", body.size()}}.dump();
    return *readSignedManifest(testing::envelope(text, key), key.publicKey(),
                               {"www.dorkaleth.example", std::nullopt});
}

void BM_VerifiedDownload(benchmark::State& state) {
    veltrakin::engine::ManualScheduler loop;
    veltrakin::engine::ScopedScheduler scope(loop);
    LocalFileSystem files;
    const UpdateManifest manifest = manifestFor(payload());
    testing::FakeReply reply{200, {}};
    for (std::size_t at = 0; at < kSize; at += kChunk) {
        reply.chunks.push_back(payload().substr(at, kChunk));
    }
    for (auto _ : state) {
        testing::FakeHttpClient client;
        client.replies["https://www.dorkaleth.example/dl/a.zip"] = reply;
        auto done = downloadVerified(files, client, manifest, folder() + "/16.zip");
        done.ignore();
        loop.runUntilIdle();
        if (!done.succeeded()) {
            state.SkipWithError("download failed");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_VerifiedDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sha256sum(benchmark::State& state) {
    testing::writeText(folder() + "/plain.bin", payload());
    const std::string command = "sha256sum " + folder() + "/plain.bin > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("sha256sum failed");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Sha256sum)->Unit(benchmark::kMillisecond)->UseRealTime();

const std::string& archive() {
    static const std::string path = [] {
        std::vector<testing::ZipEntry> entries{{"veltrakin-build.txt", "16", 0644},
                                               {"Veltrakin", "program", 0755}};
        // Twenty files of 10 MiB, stored as they are (random bytes do not
        // compress).
        for (int i = 0; i < 20; ++i) {
            entries.push_back(
                {"data/part" + std::to_string(i) + ".bin",
                 payload().substr(static_cast<std::size_t>(i) * kSize / 20, kSize / 20), 0644});
        }
        const std::string p = folder() + "/16-archive.zip";
        testing::writeText(p, testing::makeZip(entries));
        return p;
    }();
    return path;
}

void BM_StageZip(benchmark::State& state) {
    veltrakin::engine::ManualScheduler loop;
    veltrakin::engine::ScopedScheduler scope(loop);
    LocalFileSystem files;
    const std::string zip = archive();
    for (auto _ : state) {
        auto staged = stageZip(files, zip, 16, folder() + "/staging");
        staged.ignore();
        loop.runUntilIdle();
        if (!staged.succeeded()) {
            state.SkipWithError("staging failed");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_StageZip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Unzip(benchmark::State& state) {
    const std::string command =
        "unzip -o -q " + archive() + " -d " + folder() + "/unzipped > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("unzip failed");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Unzip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
