// The board's list model: each new board arrives as removes, moves and
// inserts keyed by beacon id, never a reset, checked by Qt's model tester
// and by the signals the model sends.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>

#include "app/matchmaking/ui/board/board_list_model.h"
#include "board_test_support.h"

namespace veltrakin::matchmaking {
namespace {

using testing::beacon;

struct Recorder {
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
        QObject::connect(&model, &QAbstractItemModel::modelReset,
                         [this] { log.push_back("reset"); });
    }
};

std::vector<std::string> rows(const BoardListModel& model) {
    std::vector<std::string> out;
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto index = model.index(row);
        const auto kind = model.data(index, BoardListModel::KindRole).toString().toStdString();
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

struct ModelFixture : ::testing::Test {
    BoardListModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    Recorder recorder{model};
    using S = std::vector<std::string>;
};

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

TEST_F(ModelFixture, ANewBeaconComesInAndAClosedOneLeaves) {
    model.apply({beacon("a"), beacon("b")});
    recorder.log.clear();
    model.apply({beacon("n"), beacon("b")});
    EXPECT_EQ(rows(model), (S{"n", "b"}));
    EXPECT_EQ(recorder.log, (S{"remove 0-0", "insert 0-0"}));
}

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

TEST_F(ModelFixture, ABigShuffleEndsInTheBoardsOrder) {
    std::vector<Listing> board;
    for (int i = 0; i < 40; ++i) {
        board.push_back(beacon("b" + std::to_string(i),
                               i % 5 == 0 ? BeaconType::combat : BeaconType::activity));
    }
    model.apply(board);
    std::vector<Listing> next;
    for (int i = 39; i >= 0; i -= 2) {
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

}  // namespace
}  // namespace veltrakin::matchmaking
