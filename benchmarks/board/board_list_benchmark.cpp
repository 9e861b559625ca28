// The crew board's list over a board of 5,000 generated beacons: one
// keystroke in the search, a snapshot that changes 50 beacons, and the first
// build of the list model, each through the whole board update (the filter,
// the segments, the tally, the sections and the model's row changes). Before
// the timings, the resident memory of the program with an empty board and
// with 500 beacons on it, in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/l10n/l.h"
#include "app/matchmaking/domain/activity_taxonomy.h"
#include "app/matchmaking/domain/listing_filter.h"
#include "app/matchmaking/models/listing.h"
#include "app/matchmaking/ui/board/board_list_model.h"
#include "app/matchmaking/ui/board/board_rules.h"
#include "run_benchmarks.h"

namespace {

using namespace veltrakin::matchmaking;

constexpr std::size_t kBoardSize = 5'000;
constexpr std::size_t kMemoryBoardSize = 500;
constexpr std::uint32_t kSeed = 20261216;
// The board's clock: every generated beacon is recruiting and unexpired.
const Instant kNow = instantFromMillis(1'800'000'000'000);

const std::vector<std::string> kLanguages = {"fr", "en", "fr/en"};
const std::vector<BeaconType> kTypes = {BeaconType::activity, BeaconType::combat,
                                        BeaconType::medical, BeaconType::transport};
const std::vector<std::string> kSystems = {"Stanton", "Pyro", "Nyx", "Castra"};
const std::vector<std::string> kNoteWords = {
    "départ",  "rapide",    "vocal",  "requis", "Hurston", "Crusader", "ArcCorp", "station",
    "quantum", "soute",     "pleine", "besoin", "pilote",  "tourelle", "calme",   "ce soir",
    "novice",  "bienvenue", "casque", "fret",   "minerai", "escorte",  "contrat", "urgent"};

template <typename T>
const T& pick(std::mt19937& random, const std::vector<T>& from) {
    return from[random() % from.size()];
}

std::string randomId(std::mt19937& random, std::size_t length) {
    static const std::string kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string id;
    for (std::size_t i = 0; i < length; ++i) {
        id += kAlphabet[random() % kAlphabet.size()];
    }
    return id;
}

// A recruiting beacon of a random type, activity, role and language, with a
// document id and a poster uid of the back end's lengths.
Listing randomBeacon(std::mt19937& random) {
    const Activity& activity = pick(random, activities());
    Listing listing;
    listing.id = randomId(random, 20);
    listing.posterUid = randomId(random, 28);
    listing.activity = activity.key;
    listing.role = pick(random, activity.roles);
    listing.language = pick(random, kLanguages);
    listing.beaconType = pick(random, kTypes);
    if (random() % 2 == 0) {
        listing.reward = std::to_string(1000 * (1 + random() % 100)) + " aUEC";
    }
    listing.headcount = 2 + static_cast<std::int64_t>(random() % 7);
    if (random() % 4 != 0) {
        listing.system = pick(random, kSystems);
    }
    for (auto words = random() % 16; words > 0; --words) {
        listing.note += (listing.note.empty() ? "" : " ") + pick(random, kNoteWords);
    }
    listing.status = ListingStatus::recruiting;
    listing.createdAt = kNow - std::chrono::milliseconds(random() % (6 * 3'600'000));
    listing.expiresAt = kNow + std::chrono::milliseconds(60'000 + random() % (2 * 3'600'000));
    listing.requiresApproval = random() % 3 == 0;
    return listing;
}

// Every type, activity and language appears on a board of this size at
// this seed; the check keeps it so should the generator change.
bool coversTaxonomy(const std::vector<Listing>& board) {
    for (const auto& activity : activities()) {
        for (const auto type : kTypes) {
            for (const auto& language : kLanguages) {
                bool found = false;
                for (const auto& listing : board) {
                    found = found || (listing.activity == activity.key &&
                                      listing.beaconType == type && listing.language == language);
                }
                if (!found) {
                    return false;
                }
            }
        }
    }
    return true;
}

std::vector<Listing> randomBoard(std::mt19937& random, std::size_t size) {
    std::vector<Listing> board;
    board.reserve(size);
    while (board.size() < size) {
        board.push_back(randomBeacon(random));
    }
    return board;
}

// Row changes the model sent, as a view would see them.
struct ChangeCount {
    std::int64_t inserted = 0;
    std::int64_t removed = 0;
    std::int64_t moved = 0;
    std::int64_t changed = 0;

    void listen(BoardListModel& model) {
        QObject::connect(
            &model, &QAbstractItemModel::rowsInserted,
            [this](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
        QObject::connect(
            &model, &QAbstractItemModel::rowsRemoved,
            [this](const QModelIndex&, int first, int last) { removed += last - first + 1; });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                         [this](const QModelIndex&, int first, int last, const QModelIndex&, int) {
                             moved += last - first + 1;
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             changed += to.row() - from.row() + 1;
                         });
    }
    void report(benchmark::State& state) const {
        const auto perOp = benchmark::Counter::kAvgIterations;
        state.counters["rows_inserted"] = benchmark::Counter(static_cast<double>(inserted), perOp);
        state.counters["rows_removed"] = benchmark::Counter(static_cast<double>(removed), perOp);
        state.counters["rows_moved"] = benchmark::Counter(static_cast<double>(moved), perOp);
        state.counters["rows_changed"] = benchmark::Counter(static_cast<double>(changed), perOp);
    }
};

// The board as the screen holds it: the beacons of the last snapshot, the
// filter and the list model, brought up to date after each change.
struct Board {
    std::vector<Listing> listings;
    ListingFilter filter;
    BoardListModel model;
    veltrakin::app::LEn language;
    // The snapshot's search texts, as the state keeps them from its first
    // search until the next snapshot.
    std::optional<std::vector<std::string>> texts;

    void show(const std::vector<Listing>& snapshot) {
        listings = snapshot;
        texts.reset();
    }

    // The screen's update: one filter pass for the visible beacons and the
    // segments' counts, the segments, the tally, and the model's rows.
    void update() {
        if (filter.query && !texts) {
            texts = searchTexts(listings);
        }
        const auto match = matchListingsOnce(listings, filter, kNow, texts ? &*texts : nullptr);
        const auto segments = boardSegmentsOf(language, match, filter);
        const auto tally = boardTallyOf(language, match.visible);
        model.applyVisible(match.visible);
        benchmark::DoNotOptimize(segments.data());
        benchmark::DoNotOptimize(tally.text.data());
    }
};

const std::vector<Listing>& board5000() {
    static const auto board = [] {
        std::mt19937 random(kSeed);
        return randomBoard(random, kBoardSize);
    }();
    return board;
}

void checkCoverage(benchmark::State& state) {
    if (!coversTaxonomy(board5000())) {
        state.SkipWithError("the generated board misses a type, activity or language");
    }
}

// One keystroke after another: a role typed letter by letter into an empty
// field, then erased letter by letter; every keystroke changes the query.
void BM_SearchKeystroke(benchmark::State& state) {
    checkCoverage(state);
    const std::vector<std::string> texts = {"",       "m",     "mi",   "min", "mina", "minag",
                                            "minage", "minag", "mina", "min", "mi",   "m"};
    Board board;
    board.show(board5000());
    board.update();
    ChangeCount changes;
    changes.listen(board.model);
    std::size_t next = 1;
    for (auto _ : state) {
        board.filter = withQuery(board.filter, texts[next]);
        board.update();
        next = (next + 1) % texts.size();
    }
    changes.report(state);
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// The keystroke that changes the most rows: the first letter into an empty
// field, and its erasure.
void BM_SearchFirstKeystroke(benchmark::State& state) {
    checkCoverage(state);
    Board board;
    board.show(board5000());
    board.update();
    ChangeCount changes;
    changes.listen(board.model);
    bool typed = false;
    for (auto _ : state) {
        typed = !typed;
        board.filter = withQuery(board.filter, typed ? "m" : "");
        board.update();
    }
    changes.report(state);
}
BENCHMARK(BM_SearchFirstKeystroke)->Unit(benchmark::kMillisecond);

// The next snapshot after the base one: 50 beacons change. 15 are closed, 15
// new ones come, 10 turn from activity to an urgent type or back (a move
// between the sections) and 10 are relisted (a move to their section's top).
std::vector<Listing> changedSnapshot(const std::vector<Listing>& base) {
    std::mt19937 random(kSeed + 1);
    auto next = base;
    std::vector<std::size_t> order(next.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), random);
    std::size_t taken = 0;
    for (int i = 0; i < 10; ++i) {
        auto& listing = next[order[taken++]];
        listing.beaconType = isUrgent(listing.beaconType)
                                 ? BeaconType::activity
                                 : kTypes[1 + random() % (kTypes.size() - 1)];
    }
    for (int i = 0; i < 10; ++i) {
        next[order[taken++]].createdAt = kNow;
    }
    std::vector<std::size_t> closed(order.begin() + static_cast<std::ptrdiff_t>(taken),
                                    order.begin() + static_cast<std::ptrdiff_t>(taken + 15));
    std::sort(closed.rbegin(), closed.rend());
    for (const auto at : closed) {
        next.erase(next.begin() + static_cast<std::ptrdiff_t>(at));
    }
    for (int i = 0; i < 15; ++i) {
        next.push_back(randomBeacon(random));
    }
    return next;
}

// Each snapshot changes 50 beacons: the board goes from the base snapshot to
// the changed one and back, so moves run both up and down.
void measureSnapshotChanges(benchmark::State& state, const ListingFilter& filter) {
    checkCoverage(state);
    const auto& base = board5000();
    const auto changed = changedSnapshot(base);
    Board board;
    board.filter = filter;
    board.show(base);
    board.update();
    ChangeCount changes;
    changes.listen(board.model);
    bool atBase = true;
    for (auto _ : state) {
        state.PauseTiming();
        board.show(atBase ? changed : base);
        atBase = !atBase;
        state.ResumeTiming();
        board.update();
    }
    changes.report(state);
}

void BM_SnapshotOf50Changes(benchmark::State& state) {
    measureSnapshotChanges(state, ListingFilter{});
}
BENCHMARK(BM_SnapshotOf50Changes)->Unit(benchmark::kMillisecond);

// The same snapshots while a search is on: each new snapshot lowers its
// search texts once more.
void BM_SnapshotWhileSearching(benchmark::State& state) {
    measureSnapshotChanges(state, withQuery(ListingFilter{}, "min"));
}
BENCHMARK(BM_SnapshotWhileSearching)->Unit(benchmark::kMillisecond);

// The parts of that update on their own: the filter pass over the snapshot
// and the model's apply of the visible beacons.
void BM_SnapshotFilterOnly(benchmark::State& state) {
    const auto& base = board5000();
    for (auto _ : state) {
        auto match = matchListingsOnce(base, ListingFilter{}, kNow);
        benchmark::DoNotOptimize(match.visible.data());
    }
}
BENCHMARK(BM_SnapshotFilterOnly)->Unit(benchmark::kMillisecond);

void BM_SnapshotModelOnly(benchmark::State& state) {
    const auto changedBoard = changedSnapshot(board5000());
    const auto base = matchListingsOnce(board5000(), ListingFilter{}, kNow).visible;
    const auto changed = matchListingsOnce(changedBoard, ListingFilter{}, kNow).visible;
    BoardListModel model;
    model.applyVisible(base);
    bool atBase = true;
    for (auto _ : state) {
        model.applyVisible(atBase ? changed : base);
        atBase = !atBase;
    }
}
BENCHMARK(BM_SnapshotModelOnly)->Unit(benchmark::kMillisecond);

// A new model and its first board of 5,000 beacons.
void BM_FirstBuild(benchmark::State& state) {
    checkCoverage(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto board = std::make_unique<Board>();
        board->show(board5000());
        state.ResumeTiming();
        board->update();
        state.PauseTiming();
        board.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstBuild)->Unit(benchmark::kMillisecond);

// The resident set size of this process, in bytes.
long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The program with an empty board, then with 500 beacons on it: the snapshot
// the screen holds and the model's rows. Measured before any timing, so the
// allocator has no freed memory to hand back.
void addMemoryContext() {
    Board board;
    board.update();
    const long empty = residentBytes();
    std::mt19937 random(kSeed + 2);
    board.show(randomBoard(random, kMemoryBoardSize));
    board.update();
    const long full = residentBytes();
    const long perBeacon = (full - empty) / static_cast<long>(kMemoryBoardSize);
    benchmark::AddCustomContext("rss_empty_board_kib", std::to_string(empty / 1024));
    benchmark::AddCustomContext("rss_500_beacons_kib", std::to_string(full / 1024));
    benchmark::AddCustomContext("rss_per_beacon_bytes", std::to_string(perBeacon));
    benchmark::DoNotOptimize(board.model.rowCount());
}

}  // namespace

int main(int argc, char** argv) {
    addMemoryContext();
    return veltrakin::benchmarks::runBenchmarks(argc, argv);
}
