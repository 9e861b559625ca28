/*
 * Adapts a notifying stack of layers to a Qt list model for QML. The constructor copies the
 * stack's current layers into the rows and subscribes sync() to the stack's change notifications;
 * the destructor unsubscribes. data() serves each row's id, name, view URL and dismissible flag
 * under the role names from roleNames(). sync() compares a fresh layer list with the rows by id:
 * it removes the rows that are gone, then appends the newer ids on top.
 */
#include "app/matchmaking/ui/controls/layer_list_model.h"

#include <algorithm>

namespace veltrakin::matchmaking {

LayerListModel::LayerListModel(engine::ChangeNotifier& stack,
                               std::function<std::vector<Layer>()> layers, SourceOf sourceOf,
                               QObject* parent)
    : QAbstractListModel(parent),
      stack_(stack),
      layers_(std::move(layers)),
      sourceOf_(std::move(sourceOf)),
      rows_(layers_()) {
    // The listener is added only after rows_ holds the initial layers, so the first sync compares
    // against them.
    listener_ = stack_.addListener([this] { sync(); });
}

LayerListModel::~LayerListModel() {
    // Removing the listener here keeps the stack from calling sync() on a destroyed model.
    stack_.removeListener(listener_);
}

int LayerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant LayerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const Layer& layer = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case layerIdRole:
            // The 64-bit id is handed over as a double, the number type QML reads.
            return static_cast<double>(layer.id);
        case nameRole:
            return QString::fromStdString(layer.name);
        case sourceRole:
            // Without a sourceOf function the row gets an empty URL, which draws no view.
            return sourceOf_ ? sourceOf_(layer.name) : QUrl();
        case dismissibleRole:
            return layer.dismissible;
        default:
            return {};
    }
}

QHash<int, QByteArray> LayerListModel::roleNames() const {
    return {{layerIdRole, "layerId"},
            {nameRole, "name"},
            {sourceRole, "source"},
            {dismissibleRole, "dismissible"}};
}

void LayerListModel::sync() {
    const std::vector<Layer> next = layers_();
    const auto openNow = [&next](LayerId id) {
        return std::any_of(next.begin(), next.end(),
                           [id](const Layer& layer) { return layer.id == id; });
    };
    // Closed entries leave from wherever they stand.
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (!openNow(rows_[static_cast<std::size_t>(row)].id)) {
            beginRemoveRows({}, row, row);
            rows_.erase(rows_.begin() + row);
            endRemoveRows();
        }
    }
    // Entries only ever open on top, and ids only grow.
    for (const Layer& layer : next) {
        // Worked example: with rows {1,2,3} and next {1,3,5}, the removal pass drops 2 and this
        // pass appends only 5, since 5 > 3, giving {1,3,5}. From empty rows, every layer in next
        // is appended in order.
        if (rows_.empty() || layer.id > rows_.back().id) {
            const int row = rowCount();
            beginInsertRows({}, row, row);
            rows_.push_back(layer);
            endInsertRows();
        }
    }
}

}  // namespace veltrakin::matchmaking
