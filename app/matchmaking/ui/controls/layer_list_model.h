// One stack's open entries as a list model for the window to draw, bottom to
// top. A change of the stack becomes row inserts and removes keyed by entry
// id, never a reset, so an entry that stays keeps its view and whatever the
// person typed into it.
#pragma once

#include <QAbstractListModel>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "app/matchmaking/ui/controls/layer_stack.h"

namespace veltrakin::matchmaking {

class LayerListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    enum Role { layerIdRole = Qt::UserRole + 1, nameRole, sourceRole, dismissibleRole };

    // Which view file draws an entry of this name; an empty URL draws none.
    using SourceOf = std::function<QUrl(const std::string& name)>;

    LayerListModel(engine::ChangeNotifier& stack, std::function<std::vector<Layer>()> layers,
                   SourceOf sourceOf, QObject* parent = nullptr);
    ~LayerListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

  private:
    void sync();

    engine::ChangeNotifier& stack_;
    engine::ChangeNotifier::ListenerId listener_ = 0;
    std::function<std::vector<Layer>()> layers_;
    SourceOf sourceOf_;
    std::vector<Layer> rows_;
};

}  // namespace veltrakin::matchmaking
