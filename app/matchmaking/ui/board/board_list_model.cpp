#include "app/matchmaking/ui/board/board_list_model.h"

#include <algorithm>
#include <unordered_set>

namespace veltrakin::matchmaking {
namespace {

// Cards and headers have keys of their own kinds, so no beacon id can take
// a header's place.
const QString kPriorityKey = QStringLiteral("h:priority");
const QString kAllKey = QStringLiteral("h:all");
QString cardKey(const std::string& id) {
    return QStringLiteral("c:") + QString::fromStdString(id);
}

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

}  // namespace

BoardListModel::BoardListModel(QObject* parent) : QAbstractListModel(parent) {}

int BoardListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant BoardListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const auto& row = rows_[static_cast<std::size_t>(index.row())];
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

std::vector<BoardListModel::Row> BoardListModel::rowsOf(const std::vector<Listing>& visible) {
    std::vector<Row> rows;
    const auto items = boardItems(visible);
    rows.reserve(items.size());
    for (const auto& item : items) {
        switch (item.kind) {
            case BoardItemKind::priorityHeader:
                rows.push_back({kPriorityKey, item.kind, item.count, {}});
                break;
            case BoardItemKind::allHeader:
                rows.push_back({kAllKey, item.kind, item.count, {}});
                break;
            case BoardItemKind::card:
                rows.push_back({cardKey(item.card->id), item.kind, 0, *item.card});
                break;
        }
    }
    return rows;
}

void BoardListModel::apply(const std::vector<Listing>& visible) {
    auto target = rowsOf(visible);

    // Rows whose key is gone leave first, a run of neighbours at a time.
    std::unordered_set<QString> keep;
    keep.reserve(target.size());
    for (const auto& row : target) {
        keep.insert(row.key);
    }
    for (int end = static_cast<int>(rows_.size()) - 1; end >= 0;) {
        if (keep.contains(rows_[static_cast<std::size_t>(end)].key)) {
            --end;
            continue;
        }
        int first = end;
        while (first > 0 && !keep.contains(rows_[static_cast<std::size_t>(first - 1)].key)) {
            --first;
        }
        beginRemoveRows({}, first, end);
        rows_.erase(rows_.begin() + first, rows_.begin() + end + 1);
        endRemoveRows();
        end = first - 1;
    }

    // Then row by row: a kept row moves up to its place, a new one comes in.
    for (std::size_t i = 0; i < target.size(); ++i) {
        const int at = static_cast<int>(i);
        if (i < rows_.size() && rows_[i].key == target[i].key) {
            if (!rows_[i].sameContent(target[i])) {
                rows_[i] = std::move(target[i]);
                emit dataChanged(index(at), index(at));
            }
            continue;
        }
        auto found = std::find_if(rows_.begin() + static_cast<std::ptrdiff_t>(i), rows_.end(),
                                  [&](const Row& row) { return row.key == target[i].key; });
        if (found != rows_.end()) {
            const int from = static_cast<int>(found - rows_.begin());
            beginMoveRows({}, from, from, {}, at);
            std::rotate(rows_.begin() + at, found, found + 1);
            endMoveRows();
            if (!rows_[i].sameContent(target[i])) {
                rows_[i] = std::move(target[i]);
                emit dataChanged(index(at), index(at));
            }
            continue;
        }
        beginInsertRows({}, at, at);
        rows_.insert(rows_.begin() + at, std::move(target[i]));
        endInsertRows();
    }
}

const Listing* BoardListModel::listingAt(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()) ||
        rows_[static_cast<std::size_t>(row)].kind != BoardItemKind::card) {
        return nullptr;
    }
    return &rows_[static_cast<std::size_t>(row)].listing;
}

BoardItemKind BoardListModel::kindAt(int row) const {
    return rows_.at(static_cast<std::size_t>(row)).kind;
}

int BoardListModel::rowOf(const std::string& beaconId) const {
    const auto key = cardKey(beaconId);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].kind == BoardItemKind::card && rows_[i].key == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace veltrakin::matchmaking
