// The view model of the error-detail dialog: the text it shows, worded as its
// opener worded it, and its two actions.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "app/matchmaking/ui/controls/clipboard.h"
#include "app/matchmaking/ui/error_detail_dialog.h"
#include "app/matchmaking/ui/layer_view_model.h"

namespace veltrakin::matchmaking {

class ErrorDetailDialogModel : public veltrakin::matchmaking::LayerViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString copyLabel READ copyLabel NOTIFY changed)
    Q_PROPERTY(QString closeLabel READ closeLabel NOTIFY changed)

  public:
    explicit ErrorDetailDialogModel(QObject* parent = nullptr);
    ~ErrorDetailDialogModel() override;

    QString detail() const;
    QString title() const;
    QString copyLabel() const;
    QString closeLabel() const;

    // Puts the detail on the clipboard, then closes the dialog if it is still
    // shown; a write that fails goes to the uncaught-error route and leaves
    // the dialog open.
    Q_INVOKABLE void copy();
    Q_INVOKABLE void close();

  signals:
    void changed();

  private:
    void bind(IdentityViews& views) override;

    std::optional<ViewContext> context_;
    std::shared_ptr<Clipboard> clipboard_;
    ErrorDetailArguments arguments_;
};

}  // namespace veltrakin::matchmaking
