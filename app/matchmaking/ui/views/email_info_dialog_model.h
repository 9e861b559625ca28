// The view model of the e-mail page's information dialog
// (EmailInfoDialog.qml).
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

// "Account created" and "Reset the password": a title, a text and Continue.
class EmailInfoDialogModel : public veltrakin::matchmaking::LayerViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString continueLabel READ continueLabel NOTIFY changed)

  public:
    explicit EmailInfoDialogModel(QObject* parent = nullptr);
    ~EmailInfoDialogModel() override;

    QString title() const;
    QString text() const;
    QString continueLabel() const;

    Q_INVOKABLE void close();

  signals:
    void changed();

  private:
    void bind(IdentityViews& views) override;

    std::optional<ViewContext> context_;
    EmailInfoArguments arguments_;
};

}  // namespace veltrakin::matchmaking
