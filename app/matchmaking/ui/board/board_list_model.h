// The board's sectioned list as a list model: section headers and cards in
// the board's item order. Each new board is applied as removes, moves and
// inserts keyed by beacon id (and a fixed key per header), never as a reset,
// so a card keeps its delegate and the view keeps its scroll position.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <memory>
#include <vector>

#include "app/matchmaking/models/listing.h"
#include "app/matchmaking/ui/board/board_rules.h"

namespace veltrakin::matchmaking {

class BoardListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    enum Role {
        KindRole = Qt::UserRole + 1,  // "priorityHeader", "allHeader" or "card"
        BeaconIdRole,                 // cards: the beacon's id
        SectionCountRole,             // headers: the cards of the section
        UrgentRole,                   // cards: not an activity beacon
    };

    explicit BoardListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Brings the rows to the board of these visible beacons.
    void apply(const std::vector<Listing>& visible);
    // The same; the model copies only the beacons it shows anew or changed.
    void applyVisible(const std::vector<const Listing*>& visible);

    // The card's beacon at the row; null for a header or a row out of range.
    const Listing* listingAt(int row) const;
    BoardItemKind kindAt(int row) const;
    // The row of the beacon's card, or -1.
    int rowOf(const std::string& beaconId) const;

  private:
    struct Row {
        BoardItemKind kind;
        int count;        // headers
        Listing listing;  // cards
    };
    // The row at a model index; while apply() runs, the rows it has taken
    // out or not yet put in are a gap in the storage that the index skips.
    const Row& rowAt(int row) const {
        const auto at = static_cast<std::size_t>(row);
        return *rows_[at < gapAt_ ? at : at + gapSize_];
    }
    static bool sameContent(const Row& row, const BoardItem& item);
    static std::unique_ptr<Row> makeRow(const BoardItem& item);

    void removeRows(const std::vector<int>& targetOfRow);
    void moveRows(std::vector<int> targetOfKept, const std::vector<char>& kept);
    void insertRows(const std::vector<BoardItem>& items, const std::vector<char>& kept);

    // Rows by pointer, so a move or a gap shifts pointers, not beacons.
    std::vector<std::unique_ptr<Row>> rows_;
    std::size_t gapAt_ = 0;
    std::size_t gapSize_ = 0;
};

}  // namespace veltrakin::matchmaking
