// The view model of the password-reset dialog (EmailResetDialog.qml).
// It finds its entry from the layerId the window gives its view, and words
// every text in the language of the moment; the rules and the awaited steps
// are the state objects' own.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "app/matchmaking/ui/email_auth_screen.h"
#include "app/matchmaking/ui/layer_view_model.h"

namespace veltrakin::matchmaking {

class ResetDialogModel : public veltrakin::matchmaking::LayerViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

  public:
    explicit ResetDialogModel(QObject* parent = nullptr);
    ~ResetDialogModel() override;

    QVariantMap texts() const;
    QString email() const;
    bool sending() const;
    QString error() const;

    Q_INVOKABLE void setEmail(const QString& text);
    Q_INVOKABLE void send() { forwardTo(state_, &ResetDialogState::send); }
    Q_INVOKABLE void cancel() { forwardTo(state_, &ResetDialogState::cancel); }

  signals:
    void changed();
    void textsChanged();

  private:
    void bind(IdentityViews& views) override;

    std::optional<ViewContext> context_;
    std::shared_ptr<ResetDialogState> state_;
    Following following_;
};

}  // namespace veltrakin::matchmaking
