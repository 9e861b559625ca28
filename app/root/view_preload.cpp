/*
 * Creates one asynchronous QQmlComponent per view address so the engine compiles them in the
 * background. It can then report whether any is still compiling and give the joined messages of
 * those that failed.
 */
#include "app/root/view_preload.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <algorithm>

namespace veltrakin::app {

ViewPreload::ViewPreload(QQmlEngine& engine, const std::vector<QUrl>& views) {
    components_.reserve(views.size());
    for (const QUrl& view : views) {
        components_.push_back(
            std::make_unique<QQmlComponent>(&engine, view, QQmlComponent::Asynchronous));
    }
}

ViewPreload::~ViewPreload() = default;

// With no views this is false.
bool ViewPreload::loading() const {
    return std::any_of(components_.begin(), components_.end(),
                       [](const auto& component) { return component->isLoading(); });
}

// Messages are joined in the order the views were given; the result is empty when none failed.
QString ViewPreload::errorString() const {
    QString errors;
    for (const auto& component : components_) {
        if (component->isError()) {
            errors += component->errorString();
        }
    }
    return errors;
}

}  // namespace veltrakin::app
