#include "app/matchmaking/ui/board/board_list_model.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace veltrakin::matchmaking {
namespace {

QString kindName(BoardItemKind kind) {
    switch (kind) {
        case BoardItemKind::priorityHeader:
            return QStringLiteral("priorityHeader");
        case BoardItemKind::allHeader:
            return QStringLiteral("allHeader");
        case BoardItemKind::card:
            break;
    }
    return QStringLiteral("card");
}

// The cards' items by beacon id, in an open-addressed table; for an id on
// several cards, the first of them.
class CardIndex {
  public:
    explicit CardIndex(const std::vector<BoardItem>& items) : items_(items) {
        std::size_t size = 16;
        while (size < items.size() * 2) {
            size *= 2;
        }
        slots_.assign(size, -1);
        mask_ = size - 1;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind != BoardItemKind::card) {
                continue;
            }
            for (auto slot = hashOf(items[i].card->id);; slot = (slot + 1) & mask_) {
                if (slots_[slot] < 0) {
                    slots_[slot] = static_cast<int>(i);
                    break;
                }
                if (idAt(slots_[slot]) == items[i].card->id) {
                    break;
                }
            }
        }
    }

    // The item of the card with this id, or -1.
    int find(std::string_view id) const {
        for (auto slot = hashOf(id);; slot = (slot + 1) & mask_) {
            if (slots_[slot] < 0 || idAt(slots_[slot]) == id) {
                return slots_[slot];
            }
        }
    }

  private:
    std::size_t hashOf(std::string_view id) const {
        return std::hash<std::string_view>{}(id)&mask_;
    }
    std::string_view idAt(int item) const {
        return items_[static_cast<std::size_t>(item)].card->id;
    }

    const std::vector<BoardItem>& items_;
    std::vector<int> slots_;
    std::size_t mask_ = 0;
};

// The positions, in `sequence`, of one longest strictly increasing run of
// its values (not necessarily neighbours), marked true.
std::vector<char> longestIncreasing(const std::vector<int>& sequence) {
    std::vector<std::size_t> tails;  // per length: the position of the smallest last value
    std::vector<std::size_t> before(sequence.size());
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        const auto place =
            std::lower_bound(tails.begin(), tails.end(), sequence[i],
                             [&](std::size_t at, int value) { return sequence[at] < value; });
        before[i] = place == tails.begin() ? i : *(place - 1);
        if (place == tails.end()) {
            tails.push_back(i);
        } else {
            *place = i;
        }
    }
    std::vector<char> marked(sequence.size(), 0);
    if (!tails.empty()) {
        for (std::size_t at = tails.back();; at = before[at]) {
            marked[at] = 1;
            if (before[at] == at) {
                break;
            }
        }
    }
    return marked;
}

}  // namespace

BoardListModel::BoardListModel(QObject* parent) : QAbstractListModel(parent) {}

int BoardListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size() - gapSize_);
}

QVariant BoardListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const auto& row = rowAt(index.row());
    const bool card = row.kind == BoardItemKind::card;
    switch (role) {
        case KindRole:
            return kindName(row.kind);
        case BeaconIdRole:
            return card ? QString::fromStdString(row.listing.id) : QString();
        case SectionCountRole:
            return row.count;
        case UrgentRole:
            return card && isUrgent(row.listing.beaconType);
        default:
            return {};
    }
}

QHash<int, QByteArray> BoardListModel::roleNames() const {
    return {{KindRole, "kind"},
            {BeaconIdRole, "beaconId"},
            {SectionCountRole, "sectionCount"},
            {UrgentRole, "urgent"}};
}

bool BoardListModel::sameContent(const Row& row, const BoardItem& item) {
    if (row.kind != item.kind) {
        return false;
    }
    return item.kind == BoardItemKind::card ? row.listing == *item.card : row.count == item.count;
}

std::unique_ptr<BoardListModel::Row> BoardListModel::makeRow(const BoardItem& item) {
    if (item.kind == BoardItemKind::card) {
        return std::make_unique<Row>(Row{item.kind, 0, *item.card});
    }
    return std::make_unique<Row>(Row{item.kind, item.count, {}});
}

void BoardListModel::apply(const std::vector<Listing>& visible) {
    applyVisible(pointersTo(visible));
}

void BoardListModel::applyVisible(const std::vector<const Listing*>& visible) {
    const auto items = boardItemsOf(visible);

    // Where each row goes: a header by its kind, a card by its beacon id,
    // most often to the item after the one the row before it took. A row
    // keeps its place in the board when its key is there and no earlier row
    // took that item.
    int priorityAt = -1;
    int allAt = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == BoardItemKind::priorityHeader) {
            priorityAt = static_cast<int>(i);
        } else if (items[i].kind == BoardItemKind::allHeader) {
            allAt = static_cast<int>(i);
        }
    }
    std::optional<CardIndex> cardAt;
    std::vector<char> kept(items.size(), 0);
    std::vector<int> targetOfRow(rows_.size(), -1);
    std::size_t next = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = *rows_[i];
        int target = -1;
        if (row.kind == BoardItemKind::priorityHeader) {
            target = priorityAt;
        } else if (row.kind == BoardItemKind::allHeader) {
            target = allAt;
        } else if (next < items.size() && items[next].kind == BoardItemKind::card &&
                   items[next].card->id == row.listing.id) {
            target = static_cast<int>(next);
        } else {
            if (!cardAt) {
                cardAt.emplace(items);
            }
            target = cardAt->find(row.listing.id);
        }
        if (target >= 0 && !kept[static_cast<std::size_t>(target)]) {
            kept[static_cast<std::size_t>(target)] = 1;
            targetOfRow[i] = target;
            next = static_cast<std::size_t>(target) + 1;
        }
    }

    removeRows(targetOfRow);
    std::vector<int> targetOfKept;
    targetOfKept.reserve(rows_.size());
    for (const int target : targetOfRow) {
        if (target >= 0) {
            targetOfKept.push_back(target);
        }
    }
    moveRows(std::move(targetOfKept), kept);
    insertRows(items, kept);
}

// Rows whose key is gone leave first, a run of neighbours at a time from the
// end. The kept rows gather at the back of the storage, behind the gap.
void BoardListModel::removeRows(const std::vector<int>& targetOfRow) {
    gapAt_ = rows_.size();
    gapSize_ = 0;
    while (gapAt_ > 0) {
        const std::size_t last = gapAt_ - 1;
        if (targetOfRow[last] >= 0) {
            if (gapSize_ > 0) {
                rows_[last + gapSize_] = std::move(rows_[last]);
            }
            gapAt_ = last;
            continue;
        }
        std::size_t first = last;
        while (first > 0 && targetOfRow[first - 1] < 0) {
            --first;
        }
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
        for (std::size_t i = first; i <= last; ++i) {
            rows_[i].reset();
        }
        gapSize_ += last - first + 1;
        gapAt_ = first;
        endRemoveRows();
    }
    rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(gapSize_));
    gapSize_ = 0;
}

// The kept rows come into the board's order with the fewest moves: those of
// one longest run already in order stay; every other one moves, in the
// board's order, to just after the row that precedes it in the board.
void BoardListModel::moveRows(std::vector<int> targetOfKept, const std::vector<char>& kept) {
    const auto staying = longestIncreasing(targetOfKept);
    std::vector<char> stays(kept.size(), 0);
    for (std::size_t i = 0; i < targetOfKept.size(); ++i) {
        stays[static_cast<std::size_t>(targetOfKept[i])] = staying[i];
    }
    const auto positionOf = [&](int target) {
        return static_cast<int>(std::find(targetOfKept.begin(), targetOfKept.end(), target) -
                                targetOfKept.begin());
    };
    int previous = -1;
    for (std::size_t t = 0; t < kept.size(); ++t) {
        if (!kept[t]) {
            continue;
        }
        const int target = static_cast<int>(t);
        if (!stays[t]) {
            const int from = positionOf(target);
            const int to = previous < 0 ? 0 : positionOf(previous) + 1;
            if (beginMoveRows({}, from, from, {}, to)) {
                const auto rotate = [&](auto& list) {
                    if (from < to) {
                        std::rotate(list.begin() + from, list.begin() + from + 1,
                                    list.begin() + to);
                    } else {
                        std::rotate(list.begin() + to, list.begin() + from,
                                    list.begin() + from + 1);
                    }
                };
                rotate(rows_);
                rotate(targetOfKept);
                endMoveRows();
            }
        }
        previous = target;
    }
}

// Then in the board's order: a kept row takes its new content, a new row
// comes in. The kept rows wait at the back of the storage, behind the gap.
void BoardListModel::insertRows(const std::vector<BoardItem>& items,
                                const std::vector<char>& kept) {
    const std::size_t keptCount = rows_.size();
    rows_.resize(items.size());
    std::move_backward(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(keptCount),
                       rows_.end());
    gapAt_ = 0;
    gapSize_ = items.size() - keptCount;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int at = static_cast<int>(i);
        if (kept[i]) {
            if (gapSize_ > 0) {
                rows_[i] = std::move(rows_[i + gapSize_]);
            }
            gapAt_ = i + 1;
            if (!sameContent(*rows_[i], items[i])) {
                rows_[i] = makeRow(items[i]);
                emit dataChanged(index(at), index(at));
            }
            continue;
        }
        beginInsertRows({}, at, at);
        rows_[i] = makeRow(items[i]);
        gapAt_ = i + 1;
        --gapSize_;
        endInsertRows();
    }
    gapAt_ = 0;
}

const Listing* BoardListModel::listingAt(int row) const {
    if (row < 0 || row >= rowCount() || rowAt(row).kind != BoardItemKind::card) {
        return nullptr;
    }
    return &rowAt(row).listing;
}

BoardItemKind BoardListModel::kindAt(int row) const {
    if (row < 0 || row >= rowCount()) {
        throw std::out_of_range("BoardListModel::kindAt: no such row");
    }
    return rowAt(row).kind;
}

int BoardListModel::rowOf(const std::string& beaconId) const {
    for (int row = 0; row < rowCount(); ++row) {
        const Row& at = rowAt(row);
        if (at.kind == BoardItemKind::card && at.listing.id == beaconId) {
            return row;
        }
    }
    return -1;
}

}  // namespace veltrakin::matchmaking
