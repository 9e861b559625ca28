// The board's list model: each new board arrives as removes, moves and
// inserts keyed by beacon id, never a reset, checked by Qt's model tester
// and by the signals the model sends.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <algorithm>
#include <map>
#include <random>

#include "app/matchmaking/ui/board/board_list_model.h"
#include "board_test_support.h"

namespace veltrakin::matchmaking {
namespace {

using testing::beacon;

// Turns each model signal into a short string, in the order the signals arrive, so a test can
// compare the exact notifications a board caused. An insert or remove logs its first and last row,
// so "insert 0-0" is a single row at row 0.
struct Recorder {
    // Tests clear it after their setup apply, so only the signals of the apply under test are
    // compared.
    std::vector<std::string> log;

    explicit Recorder(BoardListModel& model) {
        QObject::connect(
            &model, &QAbstractItemModel::rowsInserted,
            [this](const QModelIndex&, int first, int last) {
                log.push_back("insert " + std::to_string(first) + "-" + std::to_string(last));
            });
        QObject::connect(
            &model, &QAbstractItemModel::rowsRemoved,
            [this](const QModelIndex&, int first, int last) {
                log.push_back("remove " + std::to_string(first) + "-" + std::to_string(last));
            });
        QObject::connect(
            &model, &QAbstractItemModel::rowsMoved,
            [this](const QModelIndex&, int first, int, const QModelIndex&, int to) {
                log.push_back("move " + std::to_string(first) + ">" + std::to_string(to));
            });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& from, const QModelIndex&) {
                             log.push_back("change " + std::to_string(from.row()));
                         });
        // Logged so that tests can assert a board never falls back to a reset.
        QObject::connect(&model, &QAbstractItemModel::modelReset,
                         [this] { log.push_back("reset"); });
    }
};

// Flattens the model through its roles. A card row gives its beacon id; any other row gives the
// first letter of its kind text and its section count. A priority header over one urgent beacon
// reads "p1" and an all header over two reads "a2".
std::vector<std::string> rows(const BoardListModel& model) {
    std::vector<std::string> out;
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto index = model.index(row);
        const auto kind = model.data(index, BoardListModel::KindRole).toString().toStdString();
        // Only the kind text "card" counts as a card; every other kind is written as a header.
        if (kind == "card") {
            out.push_back(model.data(index, BoardListModel::BeaconIdRole).toString().toStdString());
        } else {
            out.push_back(
                kind.substr(0, 1) +
                std::to_string(model.data(index, BoardListModel::SectionCountRole).toInt()));
        }
    }
    return out;
}

// Members are built in the order they are declared, so the tester and the recorder are attached to
// the model before a test body applies its first board.
struct ModelFixture : ::testing::Test {
    BoardListModel model;
    // In fatal mode, any broken model rule that Qt's tester spots aborts the test at once instead
    // of only being logged.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    Recorder recorder{model};
    using S = std::vector<std::string>;
};

// Starting from an empty model, one medical beacon and one activity beacon give a priority header,
// the card, an all header and the card. Each of the four rows arrives by its own insert, in order.
// A header row has no listing, and an unknown id has row -1.
TEST_F(ModelFixture, FirstBoardIsInsertedRowByRow) {
    model.apply({beacon("m", BeaconType::medical), beacon("a")});
    EXPECT_EQ(rows(model), (S{"p1", "m", "a1", "a"}));
    EXPECT_EQ(recorder.log, (S{"insert 0-0", "insert 1-1", "insert 2-2", "insert 3-3"}));
    EXPECT_EQ(model.roleNames().value(BoardListModel::BeaconIdRole), "beaconId");
    EXPECT_TRUE(model.data(model.index(1), BoardListModel::UrgentRole).toBool());
    EXPECT_EQ(model.listingAt(0), nullptr);
    ASSERT_NE(model.listingAt(3), nullptr);
    EXPECT_EQ(model.listingAt(3)->id, "a");
    EXPECT_EQ(model.rowOf("a"), 3);
    EXPECT_EQ(model.rowOf("zz"), -1);
}

// All three beacons are of the default activity type, so there are no headers. Only "c" travels,
// because "a" and "b" keep their order, so one move signal is enough. A persistent index taken on
// "c" before the apply must follow it to row 0.
TEST_F(ModelFixture, AReorderMovesTheCardAndItKeepsItsRow) {
    model.apply({beacon("a"), beacon("b"), beacon("c")});
    const QPersistentModelIndex cardC(model.index(2));
    recorder.log.clear();
    model.apply({beacon("c"), beacon("a"), beacon("b")});
    EXPECT_EQ(rows(model), (S{"c", "a", "b"}));
    EXPECT_EQ(recorder.log, (S{"move 2>0"}));
    ASSERT_TRUE(cardC.isValid());
    EXPECT_EQ(cardC.row(), 0);
}

// The leaving "a" is removed before "n" is inserted, and both happen at row 0.
TEST_F(ModelFixture, ANewBeaconComesInAndAClosedOneLeaves) {
    model.apply({beacon("a"), beacon("b")});
    recorder.log.clear();
    model.apply({beacon("n"), beacon("b")});
    EXPECT_EQ(rows(model), (S{"n", "b"}));
    EXPECT_EQ(recorder.log, (S{"remove 0-0", "insert 0-0"}));
}

// Headers exist only while an urgent beacon is shown. The steps are: no header; then "p1" and "a2"
// around the cards; then "p2" alone when every beacon is urgent; then none again. The loop checks
// that no step emitted a reset.
TEST_F(ModelFixture, HeadersComeAndGoWithTheUrgentBeacons) {
    model.apply({beacon("a"), beacon("b")});
    recorder.log.clear();
    model.apply({beacon("m", BeaconType::medical), beacon("a"), beacon("b")});
    EXPECT_EQ(rows(model), (S{"p1", "m", "a2", "a", "b"}));
    model.apply({beacon("m", BeaconType::medical), beacon("t", BeaconType::transport)});
    EXPECT_EQ(rows(model), (S{"p2", "m", "t"}));
    model.apply({beacon("b")});
    EXPECT_EQ(rows(model), (S{"b"}));
    model.apply({});
    EXPECT_EQ(model.rowCount(), 0);
    for (const auto& entry : recorder.log) {
        EXPECT_NE(entry, "reset");
    }
}

// An unchanged id whose content differs gives exactly one change at its row and no structural
// signal. Applying an equal board again gives no signal at all.
TEST_F(ModelFixture, ChangedBeaconDataIsAChangeOfItsRow) {
    model.apply({beacon("a"), beacon("b")});
    recorder.log.clear();
    auto changed = beacon("b");
    changed.note = "now with a note";
    model.apply({beacon("a"), changed});
    EXPECT_EQ(recorder.log, (S{"change 1"}));
    ASSERT_NE(model.listingAt(1), nullptr);
    EXPECT_EQ(model.listingAt(1)->note, "now with a note");
    recorder.log.clear();
    model.apply({beacon("a"), changed});
    EXPECT_TRUE(recorder.log.empty());
}

// Every fifth of the 40 beacons is combat (i = 0, 5, …, 35); the rest are activity. The next board
// keeps the odd indices 39, 37, …, 1 (20 beacons) and adds one medical beacon. Among those odd
// indices, 5, 15, 25 and 35 are combat, so there are five urgent beacons. The rows are checked
// kind by kind against boardItems of the same board.
TEST_F(ModelFixture, ABigShuffleEndsInTheBoardsOrder) {
    std::vector<Listing> board;
    for (int i = 0; i < 40; ++i) {
        board.push_back(beacon("b" + std::to_string(i),
                               i % 5 == 0 ? BeaconType::combat : BeaconType::activity));
    }
    model.apply(board);
    std::vector<Listing> next;
    for (int i = 39; i >= 0; i -= 2) {
        // Stepping down by two drops half the beacons and reverses the rest, which forces many
        // moves in one apply.
        next.push_back(board[static_cast<std::size_t>(i)]);
    }
    next.push_back(beacon("new", BeaconType::medical));
    model.apply(next);
    const auto expected = boardItems(next);
    ASSERT_EQ(model.rowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto& item = expected[static_cast<std::size_t>(row)];
        EXPECT_EQ(model.kindAt(row), item.kind);
        if (item.card) {
            EXPECT_EQ(model.listingAt(row)->id, item.card->id);
        }
    }
}

// The rows a board of these beacons has, written as rows() writes them.
std::vector<std::string> expectedRows(const std::vector<Listing>& board) {
    std::vector<std::string> out;
    for (const auto& item : boardItems(board)) {
        switch (item.kind) {
            case BoardItemKind::priorityHeader:
                // Lowercase letters, so they compare equal to the first letter of the kind text
                // that rows() writes.
                out.push_back("p" + std::to_string(item.count));
                break;
            case BoardItemKind::allHeader:
                out.push_back("a" + std::to_string(item.count));
                break;
            case BoardItemKind::card:
                out.push_back(item.card->id);
                break;
        }
    }
    return out;
}

// The next board: some beacons leave, new ones come, some move, change
// their type (so their section) or their content; ids stay unique.
std::vector<Listing> nextBoard(std::mt19937& random, std::vector<Listing> board, int& nextId) {
    // Draws a percentage, so chance(15) holds in about 15 of 100 calls.
    const auto chance = [&](unsigned percent) { return random() % 100 < percent; };
    // Each beacon leaves on its own draw, so anywhere from none to all of them can go.
    std::erase_if(board, [&](const Listing&) { return chance(15); });
    // Between 0 and 5 new beacons per board.
    for (auto inserts = random() % 6; inserts > 0; --inserts) {
        // The position runs from 0 to size inclusive, so a new beacon can also land at the end.
        const auto at = board.empty() ? 0 : random() % (board.size() + 1);
        board.insert(board.begin() + static_cast<std::ptrdiff_t>(at),
                     beacon("n" + std::to_string(nextId++),
                            chance(30) ? BeaconType::combat : BeaconType::activity));
    }
    // With an empty board there are no moves, since random() % board.size() would divide by zero.
    for (auto moves = board.empty() ? 0 : random() % 5; moves > 0; --moves) {
        const auto from = random() % board.size();
        const auto to = random() % board.size();
        // The beacon is copied before the erase. The target is drawn against the size before the
        // erase, so its largest value equals the shorter size, which is still a valid insert
        // position: the end.
        Listing moving = board[from];
        board.erase(board.begin() + static_cast<std::ptrdiff_t>(from));
        board.insert(board.begin() + static_cast<std::ptrdiff_t>(to), std::move(moving));
    }
    for (auto& listing : board) {
        // In about 5% of cases urgency flips: an urgent beacon becomes activity and any other
        // becomes medical, so it changes section. Otherwise, about 5% of beacons get a note change
        // that leaves their place alone.
        if (chance(5)) {
            listing.beaconType =
                isUrgent(listing.beaconType) ? BeaconType::activity : BeaconType::medical;
        } else if (chance(5)) {
            listing.note += "+";
        }
    }
    // Now and then the whole order is shuffled, to force large reorderings.
    if (chance(5)) {
        std::shuffle(board.begin(), board.end(), random);
    }
    return board;
}

// Boards at random, each applied to one model in turn: after every apply
// the rows are the board's, in order, with no reset, and a card that stays
// keeps its row (a persistent index follows it to its new place).
TEST(BoardListModelRandomTest, EveryBoardOfASeededSequenceEndsInItsRows) {
    // Fixed seeds make each sequence repeatable. The traces label any failure with its seed and
    // step.
    for (const std::uint32_t seed : {1u, 7u, 42u, 2026u, 31337u, 90210u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        BoardListModel model;
        QAbstractItemModelTester tester{&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal};
        Recorder recorder{model};
        std::vector<Listing> board;
        int nextId = 0;
        // Each board is derived from the previous one, so most beacons persist and move, leave or
        // change between applies.
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            board = nextBoard(random, std::move(board), nextId);
            // Persistent indices for every card are taken before the apply, keyed by id, to check
            // afterwards where each card went.
            std::map<std::string, QPersistentModelIndex> cards;
            for (int row = 0; row < model.rowCount(); ++row) {
                if (const Listing* listing = model.listingAt(row)) {
                    cards.emplace(listing->id, QPersistentModelIndex(model.index(row)));
                }
            }
            // Steps alternate between the two entry points, so apply and applyVisible must meet
            // the same expectations.
            if (step % 2 == 0) {
                model.apply(board);
            } else {
                model.applyVisible(pointersTo(board));
            }
            ASSERT_EQ(rows(model), expectedRows(board));
            for (const auto& [id, index] : cards) {
                const bool stays = std::any_of(board.begin(), board.end(),
                                               [&](const Listing& l) { return l.id == id; });
                // An index stays valid exactly when its beacon stays, and it must then point at
                // that beacon's row. A card that stays is therefore moved, not removed and
                // inserted again.
                ASSERT_EQ(index.isValid(), stays) << id;
                if (stays) {
                    ASSERT_EQ(model.listingAt(index.row())->id, id);
                }
            }
            for (int row = 0; row < model.rowCount(); ++row) {
                if (const Listing* listing = model.listingAt(row)) {
                    const auto it = std::find_if(board.begin(), board.end(), [&](const Listing& l) {
                        return l.id == listing->id;
                    });
                    // Each card row must hold the board's current value of its beacon, so type and
                    // note changes reached the row.
                    ASSERT_TRUE(it != board.end() && *it == *listing) << listing->id;
                }
            }
        }
        // Counted once per seed, over all 60 applies.
        EXPECT_EQ(std::count(recorder.log.begin(), recorder.log.end(), "reset"), 0);
    }
}

}  // namespace
}  // namespace veltrakin::matchmaking
