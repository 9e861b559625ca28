/*
 * Binds each view model to its window's Identity when QML completes it; a layer model also turns
 * its holder and layerId into the entry's context.
 */
#include "app/matchmaking/ui/layer_view_model.h"

namespace veltrakin::matchmaking {

WindowViewModel::WindowViewModel(QObject* parent) : QObject(parent) {}
WindowViewModel::~WindowViewModel() = default;

void WindowViewModel::componentComplete() {
    views_ = IdentityViews::of(this);
    if (views_) {
        bind(*views_);
    }
}

LayerViewModel::LayerViewModel(ViewHolder holder, QObject* parent)
    : WindowViewModel(parent), holder_(holder) {}
LayerViewModel::~LayerViewModel() = default;

ViewContext LayerViewModel::entryContext() const {
    return views()->context().forEntry(holder_, layerId());
}

}  // namespace veltrakin::matchmaking
