// What the crew's view models share: each binds once, when QML has built it
// and set its properties, to the window's Identity found from its item; in an
// engine without one it stays unbound and shows nothing. A view of a page,
// sheet or dialog also knows its entry from the layerId the window gives it.
// A derived model names its base with the namespace: QML's type registrar
// takes the base's name as written, and an unqualified one leaves the
// model's QML type without its base's properties.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <optional>

#include "app/l10n/locale_scope.h"
#include "app/matchmaking/ui/controls/view_context.h"
#include "app/matchmaking/ui/identity_views.h"
#include "app/matchmaking/ui/view_model_support.h"
#include "app/util/engine_singleton.h"

namespace veltrakin::matchmaking {

class WindowViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS

  public:
    ~WindowViewModel() override;

    void classBegin() override {}
    void componentComplete() final;

  protected:
    explicit WindowViewModel(QObject* parent);

    // Called once, when the model is complete and its window known.
    virtual void bind(IdentityViews& views) = 0;
    // The window; nullptr until bound.
    IdentityViews* views() const { return views_; }

    // Calls the model's signal whenever the language of its engine changes.
    template <typename Model>
    void followLanguage(void (Model::*signal)()) {
        if (auto* scope = app::EngineSingleton<app::LocaleScope>::of(qmlEngine(this))) {
            connect(scope, &app::LocaleScope::changed, static_cast<Model*>(this), signal);
        }
    }

  private:
    IdentityViews* views_ = nullptr;
};

class LayerViewModel : public veltrakin::matchmaking::WindowViewModel {
    Q_OBJECT
    QML_ANONYMOUS
    // The entry whose view this is.
    Q_PROPERTY(double layerId MEMBER layerId_)

  public:
    ~LayerViewModel() override;

  protected:
    // holder: the stack the model's entries are on.
    LayerViewModel(ViewHolder holder, QObject* parent);

    LayerId layerId() const { return static_cast<LayerId>(layerId_); }
    // The entry's context and the arguments it was opened with; only once
    // bound.
    ViewContext entryContext() const;
    template <typename Arguments>
    std::optional<Arguments> entryArguments() const {
        return views()->arguments<Arguments>(holder_, layerId());
    }

  private:
    ViewHolder holder_;
    double layerId_ = 0;
};

}  // namespace veltrakin::matchmaking
