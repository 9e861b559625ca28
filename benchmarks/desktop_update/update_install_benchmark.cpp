// The installer's two long operations on 200 MiB, each timed in the same
// iteration as the system tool that does the same work on the same bytes
// and the same disk: the verified download (SHA-256 while the body is
// written to disk) beside sha256sum of the written file, and staging an
// archive beside unzip of it. Each prints its rate, the tool's rate
// (floor_MB/s), their ratio and the longest single loop task during the
// operation (longest_task_ms): how long the window could not answer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "app/desktop_update/update_installer.h"
#include "app/platform/update/linux/local_file_system.h"
#include "update_test_support.h"
#include "veltrakin/engine/async/scheduler.h"

namespace {

using namespace veltrakin::desktop_update;
namespace fs = std::filesystem;
using Seconds = std::chrono::duration<double>;

constexpr std::size_t kSize = 200u * 1024u * 1024u;
constexpr std::size_t kChunk = 256u * 1024u;
constexpr double kMB = 1e6;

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

// A loop that runs its tasks in order, as the window's loop would, and
// keeps the longest time one task held it. Timers fire once the queue is
// empty, in order of their delay (none of the measured work starts one).
class TimedLoop : public veltrakin::engine::Scheduler {
  public:
    void post(Task task) override { queue_.push_back(std::move(task)); }
    void postFromAnyThread(Task task) override { post(std::move(task)); }
    TimerId startTimer(Duration delay, Task task) override {
        const TimerId id = next_++;
        timers_.emplace(std::make_pair(delay, id), std::move(task));
        return id;
    }
    void cancelTimer(TimerId id) override {
        std::erase_if(timers_, [id](const auto& entry) { return entry.first.second == id; });
    }
    Clock::time_point now() const override { return Clock::now(); }

    void runUntilIdle() {
        for (;;) {
            if (queue_.empty() && !timers_.empty()) {
                queue_.push_back(std::move(timers_.begin()->second));
                timers_.erase(timers_.begin());
            }
            if (queue_.empty()) {
                return;
            }
            Task task = std::move(queue_.front());
            queue_.pop_front();
            const auto start = std::chrono::steady_clock::now();
            task();
            longest_ = std::max(longest_, Seconds(std::chrono::steady_clock::now() - start));
        }
    }
    double longestMillis() const { return longest_.count() * 1e3; }
    void resetLongest() { longest_ = Seconds::zero(); }

  private:
    std::deque<Task> queue_;
    std::map<std::pair<Duration, TimerId>, Task> timers_;
    TimerId next_ = 1;
    Seconds longest_ = Seconds::zero();
};

// The body in pieces of 256 KiB, each copied once from memory into its own
// string, as the network client copies each piece once out of its buffer.
class MemoryResponse : public HttpResponse {
  public:
    veltrakin::engine::Future<int> status() override {
        return veltrakin::engine::makeReadyFuture(200);
    }
    veltrakin::engine::Future<std::optional<std::string>> nextChunk() override {
        using Piece = std::optional<std::string>;
        if (at_ >= kSize) {
            return veltrakin::engine::makeReadyFuture(Piece());
        }
        Piece piece(payload().substr(at_, kChunk));
        at_ += kChunk;
        return veltrakin::engine::makeReadyFuture(std::move(piece));
    }
    void abort() override { at_ = kSize; }

  private:
    std::size_t at_ = 0;
};

class MemoryClient : public HttpClient {
  public:
    std::shared_ptr<HttpResponse> get(const QUrl&) override {
        return std::make_shared<MemoryResponse>();
    }
};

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

Seconds timed(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::steady_clock::now() - start;
}

bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// Rates over all iterations, each operation beside its floor.
void report(benchmark::State& state, Seconds ours, Seconds floor, double longestMillis) {
    const double bytes = static_cast<double>(state.iterations()) * kSize;
    state.counters["MB/s"] = bytes / ours.count() / kMB;
    state.counters["floor_MB/s"] = bytes / floor.count() / kMB;
    state.counters["ratio"] = floor.count() / ours.count();
    state.counters["longest_task_ms"] = longestMillis;
}

void BM_VerifiedDownload(benchmark::State& state) {
    TimedLoop loop;
    veltrakin::engine::ScopedScheduler scope(loop);
    LocalFileSystem files;
    MemoryClient client;
    const UpdateManifest manifest = manifestFor(payload());
    const std::string target = folder() + "/16.zip";
    const std::string floorCommand = "sha256sum " + target + " > /dev/null";
    Seconds ours{};
    Seconds floor{};
    double longest = 0;
    for (auto _ : state) {
        fs::remove(target);
        // Each starts with nothing of an earlier run waiting for the disk:
        // a flush would wait for that too.
        ::sync();
        loop.resetLongest();
        const Seconds took = timed([&] {
            // Started from a loop task, as the window starts it, so its
            // first stretch counts too.
            veltrakin::engine::Future<void> done;
            loop.post([&] {
                done = downloadVerified(files, client, manifest, target);
                done.ignore();
            });
            loop.runUntilIdle();
            if (!done.succeeded()) {
                state.SkipWithError("download failed");
            }
        });
        longest = std::max(longest, loop.longestMillis());
        // The same bytes on the same disk, read back from the same cache.
        ::sync();
        const Seconds tool = timed([&] {
            if (!run(floorCommand)) {
                state.SkipWithError("sha256sum failed");
            }
        });
        state.SetIterationTime(took.count());
        ours += took;
        floor += tool;
    }
    report(state, ours, floor, longest);
}
BENCHMARK(BM_VerifiedDownload)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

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
    TimedLoop loop;
    veltrakin::engine::ScopedScheduler scope(loop);
    LocalFileSystem files;
    const std::string zip = archive();
    const std::string staging = folder() + "/staging";
    const std::string unzipped = folder() + "/unzipped";
    const std::string floorCommand = "unzip -o -q " + zip + " -d " + unzipped + " > /dev/null";
    Seconds ours{};
    Seconds floor{};
    double longest = 0;
    for (auto _ : state) {
        // Both start from an empty folder.
        fs::remove_all(staging);
        fs::remove_all(unzipped);
        ::sync();
        loop.resetLongest();
        const Seconds took = timed([&] {
            veltrakin::engine::Future<std::string> staged;
            loop.post([&] {
                staged = stageZip(files, zip, 16, staging);
                staged.ignore();
            });
            loop.runUntilIdle();
            if (!staged.succeeded()) {
                state.SkipWithError("staging failed");
            }
        });
        longest = std::max(longest, loop.longestMillis());
        ::sync();
        const Seconds tool = timed([&] {
            if (!run(floorCommand)) {
                state.SkipWithError("unzip failed");
            }
        });
        state.SetIterationTime(took.count());
        ours += took;
        floor += tool;
    }
    report(state, ours, floor, longest);
}
BENCHMARK(BM_StageZip)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
